# The sections of BENCHMARKS.md below its table: the soak's samples, where the bytes of the
# program go (from the linker maps), the fuzz runs, and how each figure was taken.
"""Detail sections of BENCHMARKS.md."""

import link_map

# Stripped size of RemoteAO.exe at each step of the footprint work (same toolchain, measured
# from the linker map and the stripped file while fixing).
FOOTPRINT_STEPS = [
    ("as first built (-O3, static libstdc++)", 436224),
    ("own exact float writing and decimal reading instead of std::to_chars / from_chars "
     "(floating_to_chars.o 174 KB, floating_from_chars.o 33 KB)", 240128),
    ("-Os, -ffunction-sections -fdata-sections, --gc-sections", 217600),
    ("terminate handler = abort (no verbose handler, so no demangler: cp-demangle.o 45 KB)",
     171008),
    ("port open string with std::to_chars for integers instead of snprintf (mingw's printf "
     "and gdtoa, about 28 KB)", 146944),
]

LEFT = """\
What is left, and why it stays:
- **libstdc++'s throw helpers and string instantiations** (the second group): std::string and
  std::wstring check their lengths by calling `std::__throw_length_error` and its kin, which
  live in one object (functexcept.o) that also constructs `std::logic_error` and friends;
  those bring the copy-on-write string instantiations and, through them, `random_device` and
  the SSO string instantiations. Avoiding them would mean defining libstdc++'s internal
  functions in our code; we do not, as the limit is met with room.
- **winpthread**: Debian's posix-thread mingw-w64 g++ keeps the exception globals'
  thread-local storage and thread-safe statics on winpthread. The win32-thread flavour
  (package g++-mingw-w64-x86-64-win32, not installed here) would drop it; not worth another
  compiler for the whole build while the limit is met.
- **C++ exception support**: the framework reports a refused field and a failure inside a
  message handler by exceptions, as the framework it stands for does; the unwinder and
  personality routine stay.
- remoteio.dll has no C++ run-time at all (built without exceptions and RTTI): what is not
  ours in it is the mingw DLL start-up.
"""

METHOD = """\
How the figures are taken:
- Press cycle: `press_cycle.exe` (bench/) calls uart_Open, pac_WriteAO and uart_Close of the
  real remoteio.dll in a loop under Wine and times each call with QueryPerformanceCounter;
  one Wine process per round. mbpoll is timed from Python around each call, one process per
  write (spawn, open, its own 20 ms settle wait, write, close), as a script would use it.
  Both write 2.5 to holding registers 6 and 7 of module 03 on the same pseudo-terminal.
- The prompt responder (bench/prompt_module.py) confirms a complete request at once; the
  simulated module (sim/) answers through pymodbus' RTU framer.
- No module: the same press to module 05, which no one answers: uart_Open, then pac_WriteAO
  waits out its reply timeout (200 ms after the request has left the line plus both frames'
  wire time, 203 ms at 115200), then uart_Close.
- Start-up: `startup_probe.exe` CreateProcess-es the program, polls (1 ms) for its visible
  dialog, reads GetProcessMemoryInfo once the dialog has handled a message, posts WM_CLOSE.
  The bare program (bench/bare_dialog.cpp) shows an empty dialog of RemoteAO's size and style
  from a template with DialogBoxParamW and nothing else.
- Wire: the prompt responder counts every byte it reads and writes and how many reads one
  request took; the line time is what those bytes take at 115200 8N1 with a 3.5-character
  silent interval before each frame. (Modbus recommends a fixed 1.75 ms interval above
  19200 baud; the library adds no interval of its own either way: it writes the request in
  one call and returns when the reply's last byte is in.)
- Soak: `soak_driver.exe` starts RemoteAO.exe, sets a new value and posts a click for every
  press, waits until the dialog has handled it, and checks that no message box came up.
  Windows' GetProcessHandleCount and GetGuiResources answer 0 under Wine 8, so there handles
  are counted in the system's handle list (NtQuerySystemInformation), GDI objects in the
  process's GDI handle table (its PEB points to it, as on Windows) and USER objects as the
  process's windows. Ports still open at the end are looked for in /proc/PID/fd of the
  prefix's Wine processes while the dialog is still up.
"""


def details(results, floor_ms, character_ms, median):
    out = []
    soak = results["soak"]
    if soak["samples"]:
        out.append(f"\n### Soak\n\n{soak['presses']} presses in {soak['seconds']:.1f} s "
                   f"({soak['seconds'] * 1000 / soak['presses']:.2f} ms per press, driver "
                   f"included); the module's last value on channel 3: {soak['last']}.\n\n")
        out.append("| after press | handles | GDI objects | USER objects | private KB | "
                   "working set KB |\n|---|---|---|---|---|---|\n")
        for s in soak["samples"]:
            out.append(f"| {s['press']} | {s['handles']} | {s['gdi']} | {s['user']} | "
                       f"{s['private_kb']} | {s['working_set_kb']} |\n")

    r = results["rounds"]
    if r["phases_remoteao"] and r["phases_empty"] and r["start_bare"]:
        def phase(key, name):
            return median([p[name] for p in r[key]])
        bare = median([s[0] for s in r["start_bare"]])
        controls = phase("phases_remoteao", "comctl32_ms")
        icon = phase("phases_remoteao", "icon_ms")
        template = phase("phases_remoteao", "create_ms") - phase("phases_empty", "create_ms")
        out.append("\n### Start-up: where the time goes\n\nSteps RemoteAO's start takes and the "
                   "bare dialog's does not, each timed in a fresh process by "
                   "`startup_phases.exe` (medians over the rounds):\n\n"
                   "| step | ms | share of the bare program's start |\n|---|---|---|\n")
        for name, value in (("load, initialise and release the common controls library "
                             "(InitCommonControlsEx, which the framework must call before the "
                             "dialog's window)", controls),
                            ("load the icon", icon),
                            ("create RemoteAO's template (14 controls) rather than an empty one",
                             template)):
            out.append(f"| {name} | {value:.2f} | {value / bare:.3f} |\n")
        out.append(f"\nThe bare program starts in {bare:.1f} ms; these steps alone come to "
                   f"{(controls + icon + template) / bare:.3f} of it, so RemoteAO cannot start "
                   "within 1.1 x of an empty dialog under Wine without dropping the common "
                   "controls' initialisation or its own controls, which the program must have. "
                   "The row beside plain Win32 with the same template, icon and common "
                   "controls shows what the framework and our code add on top.\n")

    w = results["wire"]
    out.append(f"\n### Wire\n\n{w['presses']} presses ({w['answered_presses']} to module 03, "
               f"1 to module 05): the responder read {w['bytes_in']} bytes in "
               f"{w['requests']} requests, none dropped ({w['dropped']}), each request in at "
               f"most {w['pieces_max']} read(s); it wrote {w['bytes_out']} bytes in "
               f"{w['answered']} replies. One character is {character_ms * 1000:.1f} us at "
               f"115200 8N1; the floor of one press is {floor_ms:.3f} ms.\n")

    out.append("\n### Footprint: where the bytes go\n\nLoaded sections by input object, from "
               "the linker maps (`-Wl,-Map`, in the build beside each binary):\n\n")
    for name, info in results["footprint"].items():
        sizes = link_map.breakdown(info["map"])
        out.append(f"**{name}**: {info['size']} bytes stripped; imports "
                   f"{', '.join(info['imports'])}.\n\n| group | bytes |\n|---|---|\n")
        for group, size in link_map.grouped(sizes):
            if size:
                out.append(f"| {group} | {size} |\n")
        out.append("\nLargest objects: " + ", ".join(
            f"{member} {size}" for member, size in sizes.most_common(8)) + ".\n\n")
    out.append("How RemoteAO.exe came down (stripped bytes):\n\n| step | bytes |\n|---|---|\n")
    for step, size in FOOTPRINT_STEPS:
        out.append(f"| {step} | {size} |\n")
    out.append("\n" + LEFT)

    out.append("\n### Fuzzing (bench/fuzz-long)\n\n")
    if results["fuzz"]:
        out.append("| program | inputs tried | seconds | result |\n|---|---|---|---|\n")
        for program, inputs, seconds, result in results["fuzz"]:
            out.append(f"| {program} | {inputs} | {seconds} | {result} |\n")
        out.append(f"\nCommand: `bench/fuzz-long {results['fuzz'][0][2]}` (every program at "
                   "once, libFuzzer with AddressSanitizer and UBSan, seeds from fuzz/corpus).\n")
    else:
        out.append("Not run in this pass (`bench/run --fuzz-seconds 0`).\n")

    out.append("\n### Method\n\n" + METHOD)
    if results["problems"]:
        out.append("\n### Problems seen in this run\n\n" +
                   "".join(f"- {p}\n" for p in results["problems"]))
    return "".join(out)
