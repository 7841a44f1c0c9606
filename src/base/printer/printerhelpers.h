#pragma once

// Ends the printer side's running processes of the current user together with the tool
// processes (qpdf) they started, and nothing else: an unrelated qpdf or Ghostscript of
// the user keeps running. The printer sides are asked to stop first (they
// then end their own children and leave no answer); whatever is still running after a
// short grace period is killed. Answers the number of processes that were found.
int EndPrinterHelpers();
