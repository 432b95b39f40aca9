// Desktop notices: __LARKSPAN__.notification.
(function () {
  'use strict';
  var shell = window.__LARKSPAN__;
  if (!shell) return;
  function call(command, args) { return shell.invoke('plugin:notification|' + command, args || {}); }
  function options(value) { return typeof value === 'string' ? { title: value } : value; }
  Object.defineProperty(shell, 'notification', { enumerable: true, value: Object.freeze({
    sendNotification: function (value) { return call('notify', { options: options(value) }); },
    isPermissionGranted: function () { return call('is_permission_granted'); },
    requestPermission: function () { return call('request_permission'); },
    permissionState: function () { return call('permission_state'); },
    checkPermissions: function () { return call('check_permissions'); },
    createChannel: function (channel) { return call('create_channel', channel); },
    removeChannel: function (id) { return call('delete_channel', { id: id }); },
    channels: function () { return call('list_channels'); },
    pending: function () { return call('get_pending'); },
    active: function () { return call('get_active'); },
    cancel: function (ids) { return call('cancel', { notifications: ids }); },
    removeActive: function (items) { return call('remove_active', { notifications: items }); },
    registerActionTypes: function (types) { return call('register_action_types', { types: types }); }
  }) });
})();
