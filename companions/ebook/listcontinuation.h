#pragma once

#include "bookmodel.h"

#include <vector>

// Joins what the PDF splits of one list among sibling blocks: a paragraph set in as far as an
// item's text (an item's second paragraph, which Word's lists leave outside the list) goes
// into that item, and a list that goes on where the one before it stopped (the same kind, its
// numbers following on) becomes part of it.
void JoinListContinuations(std::vector<book::Block> &blocks);

// The number a list's next item would carry.
int NextListNumber(const book::Block &list);
