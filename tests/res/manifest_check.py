#!/usr/bin/python3
# Reads RemoteAO.exe's application manifest as Windows does: each section only under its exact
# namespace, the supported systems only by their exact identifiers, and each element's values.
"""tools/python manifest_check.py MANIFEST VERSION

MANIFEST is the build's RemoteAO.manifest, made from res/RemoteAO.manifest.in (resources_test
holds the program's resource equal to it); VERSION the project's version.
Prints one line per check; exits 0 when every check passed."""

import re
import sys
import xml.etree.ElementTree as ElementTree

import harness

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
# Windows reads a section only under its own namespace (the execution level also under asm.v2,
# which this manifest does not use).
NAMESPACES = {ASM_V1, ASM_V3, COMPATIBILITY, SETTINGS_2005, SETTINGS_2016}

# The identifiers by which a program names the Windows versions it was made for.
SYSTEMS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}

COMMON_CONTROLS = {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
                   "version": "6.0.0.0", "processorArchitecture": "*",
                   "publicKeyToken": "6595b64144ccf1df", "language": "*"}

CHECKS = harness.Checks()
CHECKS.noun = "check"
check = CHECKS.check


def tag(namespace, name):
    return f"{{{namespace}}}{name}"


def path(*steps):
    """An ElementTree path of (namespace, name) steps below the root."""
    return "/".join(tag(namespace, name) for namespace, name in steps)


def only(root, *steps):
    """The one element at that path, or None when there is none or more than one."""
    found = root.findall(path(*steps))
    return found[0] if len(found) == 1 else None


def attributes(element):
    return None if element is None else dict(element.attrib)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        text = f.read()
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        check("the manifest is well-formed XML", False, error)
        return CHECKS.finish()

    # A section under any other namespace is not an error to Windows: it is not read at all.
    strays = sorted({element.tag for element in root.iter()
                     if element.tag.partition("}")[0][1:] not in NAMESPACES})
    check("every element is under the namespace its section is read under", not strays, ", ".join(strays))

    check("the root is an assembly of manifest version 1.0",
          root.tag == tag(ASM_V1, "assembly") and root.attrib == {"manifestVersion": "1.0"},
          f"{root.tag} {root.attrib}")

    identity = attributes(only(root, (ASM_V1, "assemblyIdentity")))
    check(f"the program's identity: a win32 assembly of the project's version {sys.argv[2]}, "
          "in four parts",
          identity is not None and identity.get("type") == "win32" and
          identity.get("name") == "RemoteAO" and identity.get("version") == sys.argv[2] and
          re.fullmatch(r"\d{1,5}(\.\d{1,5}){3}", identity.get("version", "")) is not None,
          identity)

    controls = attributes(only(root, (ASM_V1, "dependency"), (ASM_V1, "dependentAssembly"),
                               (ASM_V1, "assemblyIdentity")))
    check("it depends on the common controls of version 6", controls == COMMON_CONTROLS,
          controls)

    level = attributes(only(root, (ASM_V3, "trustInfo"), (ASM_V3, "security"),
                            (ASM_V3, "requestedPrivileges"), (ASM_V3, "requestedExecutionLevel")))
    check("it runs as the invoking user, without UI access",
          level == {"level": "asInvoker", "uiAccess": "false"}, level)

    systems = [element.get("Id") for element in
               root.findall(path((COMPATIBILITY, "compatibility"), (COMPATIBILITY, "application"),
                                 (COMPATIBILITY, "supportedOS")))]
    check("it names Vista, 7, 8, 8.1 and 10/11 once each by their identifiers",
          sorted(systems) == sorted(SYSTEMS),
          f"unknown {sorted(set(systems) - set(SYSTEMS))}, "
          f"missing {[SYSTEMS[s] for s in SYSTEMS if s not in systems]}, got {systems}")

    settings = only(root, (ASM_V3, "application"), (ASM_V3, "windowsSettings"))
    children = [] if settings is None else list(settings)
    check("its window settings are system DPI awareness alone (no per-monitor awareness)",
          [(child.tag, child.text, child.attrib) for child in children] ==
          [(tag(SETTINGS_2005, "dpiAware"), "true", {})],
          [(child.tag, child.text) for child in children])
    return CHECKS.finish()


if __name__ == "__main__":
    sys.exit(main())
