#pragma once
// How the process keeps the memory of the pictures it frees.
//
// A save frees and allocates the pixel memory of a strip (megabytes) once for every strip,
// and the JPEG writer its output; a load does the same for a landscape. The C library gives
// blocks above a size threshold back to the system as soon as they are freed and takes fresh
// pages for the next one, which the system must clear and map again page by page; on a
// virtual machine that costs more than the pixel work itself. Kept in the process, a freed
// block is simply reused by the next strip. The peak stays what it was: freed memory is
// reused, not added to.

// Called once at start-up, before any picture is loaded.
void KeepFreedPictureMemory();
