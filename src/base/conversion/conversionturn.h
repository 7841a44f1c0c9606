#pragma once

// Exactly one conversion runs at a time in the program: the engine, the handshake flags and
// the exchange files belong to one document. The batch run holds the turn from its start
// to its end, the hot-directory service from handing a file to its worker to that file's
// done report. Taken and given back on the user-interface thread.
namespace ConversionTurn {

enum class Holder { Nobody, Batch, HotDirectory };

// Takes the turn for a holder; false when another holder has it.
bool take(Holder holder);
// Gives the turn back; nothing happens when the holder does not have it.
void give(Holder holder);
// Who has the turn now.
Holder holder();

} // namespace ConversionTurn
