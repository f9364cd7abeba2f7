# Where a peer of sim/ keeps its log and state file while it serves: in memory (/dev/shm),
# linked from the work folder, and moved into the work folder when the peer stops.
"""A write to a file on disk can wait for the file system's journal for a few hundred ms while
other processes write much (another test run making its Wine prefixes, say): a peer that logs
or records its state before it answers would then answer after the library's bound for a reply.
In memory such a write never waits. Readers use the work folder's paths throughout."""

import os
import shutil
import tempfile

MEMORY = "/dev/shm"


class PeerFiles:
    def __init__(self, work, name):
        self.folder = None
        if os.path.isdir(MEMORY) and os.access(MEMORY, os.W_OK):
            _drop_orphans()
            self.folder = tempfile.mkdtemp(prefix=f"remoteao-{os.getpid()}-{name}-", dir=MEMORY)
        self.placed = []

    def place(self, path):
        """The path the peer writes for path of the work folder: a file in memory that path
        links to (path itself where there is no memory to keep it in)."""
        if os.path.lexists(path):
            os.unlink(path)
        if self.folder is None:
            return path
        kept = os.path.join(self.folder, os.path.basename(path))
        os.symlink(kept, path)
        self.placed.append((path, kept))
        return kept

    def keep(self):
        """Moves the files into the work folder in place of their links (the peer has ended).
        A file the work folder cannot take (a full disk) is dropped rather than left in memory;
        the peer's stop never fails on it."""
        for path, kept in self.placed:
            try:
                if os.path.lexists(path):
                    os.unlink(path)
                if os.path.exists(kept):
                    shutil.move(kept, path)
            except OSError:
                pass
        self.placed = []
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)


def _drop_orphans():
    """Removes the memory folders of harness processes that ended without stopping their peers
    (killed): each folder is named after the process that made it."""
    for entry in os.listdir(MEMORY):
        parts = entry.split("-")
        if (len(parts) > 2 and parts[0] == "remoteao" and parts[1].isdigit() and
                not os.path.exists(f"/proc/{parts[1]}")):
            shutil.rmtree(os.path.join(MEMORY, entry), ignore_errors=True)
