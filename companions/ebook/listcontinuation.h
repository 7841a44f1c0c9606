#pragma once

#include "bookmodel.h"

#include <QString>

#include <vector>

// Joins what the PDF splits of one list among sibling blocks: a paragraph set in as far as an
// item's text (an item's second paragraph, which Word's lists leave outside the list) goes
// into that item, and a list that goes on where the one before it stopped (the same kind, its
// numbers following on) becomes part of it.
void JoinListContinuations(std::vector<book::Block> &blocks);

// Takes list labels that the PDF sets as paragraphs of their own ("3." above or beside the
// item's text) out of the items into `labels` (one per item; a label already known stays): a
// label paragraph opening an item is that item's label, an item of nothing but a label gives it
// to the item after it.
void TakeLabelParagraphs(std::vector<book::Block> &items, std::vector<QString> &labels);

// The number a list's next item would carry.
int NextListNumber(const book::Block &list);
