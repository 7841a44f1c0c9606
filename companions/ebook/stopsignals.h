#pragma once

// SIGTERM, SIGINT and SIGHUP end the converter without leaving anything behind: the tools it
// started (calibre with its helpers, qpdf) are ended, every file it recorded as its own
// (platform::RunFiles) is removed, and it exits with 128 + the signal. The handler only wakes
// a thread of the converter's own, which does that work.
void EndTidilyOnStopSignals();
