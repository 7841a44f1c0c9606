#pragma once

// SIGTERM, SIGINT and SIGHUP end the converter without leaving anything behind: the tools it
// started (calibre with its helpers, qpdf) are ended, every file it recorded as its own
// (platform::RunFiles) is removed, and it exits with 128 + the signal. The handler only wakes
// a thread of the converter's own, which does that work.
void EndTidilyOnStopSignals();

// Once a stop signal has come, the converter's own ending is the stop's: this waits for it
// instead of letting a step that failed because its tool was ended report that failure.
void LeaveTheEndToAStop();
