# The dialog's start values as control/start_values.h writes them, read for README.txt's line
# (through remoteio_header.py) and for the scripts that expect them.
"""start_values.read(text) -> {name: value}; start_values.sentence(values) -> README.txt's words."""

import re

FIELDS = ("portIndex", "address", "baudRate", "totalChannels", "channel", "value")
LINE = re.compile(r'^    \.(\w+) = (L"[0-9A-Fa-f]+"|-?\d+(?:\.\d+)?),$')


def read(text):
    """The fields of kStartValues, each once and in FIELDS' order, else ValueError."""
    body = re.search(r"kStartValues\{\n(.*?)\n\};", text, re.S)
    if body is None:
        raise ValueError("no `kStartValues{ ... };` list")
    values = {}
    for line in body.group(1).splitlines():
        match = LINE.match(line)
        if match is None:
            raise ValueError(f"not a `    .name = value,` line: {line!r}")
        name, value = match.groups()
        values[name] = value[2:-1] if value.startswith('L"') else value
    if tuple(values) != FIELDS:
        raise ValueError(f"fields {tuple(values)}, not {FIELDS}")
    return values


def sentence(values):
    """README.txt's words for the start values."""
    return (f"port {values['portIndex']}, address {values['address']}, {values['baudRate']} "
            f"baud, {values['totalChannels']} channels, channel {values['channel']}, value "
            f"{values['value']}")
