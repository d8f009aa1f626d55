#pragma once
// Keeps the calling thread's log entries back, in their order, until LogReleaseHeld writes
// them. The window holds its own entries while devices are looked for on another thread, so
// the log reads in the order of start-up: the discovery's entries first, then the window's.
// One thread at a time holds; entries of other threads are written at once.
void LogHoldThisThread();
void LogReleaseHeld();
