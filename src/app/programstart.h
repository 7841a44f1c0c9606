#pragma once

// What every start that gets past the single-instance lock does first, with or without a
// window: the program's folder is recorded in hAppPath (and saved), and the converter's
// temporary folders are made and emptied. Errors are ignored.
void PrepareProgramStart();
