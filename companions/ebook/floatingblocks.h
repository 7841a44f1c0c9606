#pragma once

#include "bookmodel.h"

#include <vector>

// Moves each floating block (a picture, a frame's text) that the PDF lists ahead of where it
// stands down to its place: after the last block of the text on its page that starts above
// it. LibreOffice lists a page's pictures and frames before the page's text. A floating block
// is never moved up: one set above its paragraph on the page still belongs after it.
void PlaceFloatingBlocks(std::vector<book::Block> &blocks);
