#!/usr/bin/env python3
"""Writes the code point ranges that Unicode classes as alphabetic or numeric, as C++ array
initialisers, one "{first, last}," per line in ascending order.

Alphabetic is the derived property of that name; numeric is the general categories Nd, Nl and
No. Reads the character database files of Debian's unicode-data package:

    alphanumeric_ranges.py DerivedCoreProperties.txt DerivedGeneralCategory.txt OUTPUT
"""

import sys

NUMERIC = {"Nd", "Nl", "No"}


def ranges_with(path, values):
    """The (first, last) ranges of the lines of a property file whose value is in `values`."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split("#", 1)[0].split(";")
            if len(fields) != 2 or fields[1].strip() not in values:
                continue
            first, _, last = fields[0].strip().partition("..")
            yield int(first, 16), int(last or first, 16)


def merged(ranges):
    result = []
    for first, last in sorted(ranges):
        if result and first <= result[-1][1] + 1:
            result[-1][1] = max(result[-1][1], last)
        else:
            result.append([first, last])
    return result


def main(core_properties, general_category, output):
    ranges = list(ranges_with(core_properties, {"Alphabetic"}))
    ranges += ranges_with(general_category, NUMERIC)
    if not ranges:
        sys.exit("alphanumeric_ranges.py: no ranges found in " + core_properties)
    with open(output, "w", encoding="ascii") as f:
        for first, last in merged(ranges):
            f.write("{0x%04X, 0x%04X},\n" % (first, last))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
