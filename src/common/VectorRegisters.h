#pragma once

// A thread starts with a copy of its creator's processor registers. When the creator had just
// run 256- or 512-bit vector code that left the registers' upper halves in use (the browser's
// libraries do), every older-style floating-point instruction of the new thread pays for
// keeping those halves until something clears them: the map's reading of coordinates (sines,
// logarithms) ran at half speed on such a thread. A computing thread calls this first.
// Does nothing on processors without such registers.
void clearVectorUpperHalves();
