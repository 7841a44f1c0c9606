#pragma once

#include <chrono>
#include <functional>

// Handles the window's events until done() answers true (true), or `limit` has passed
// (false): the work being waited for may itself be waiting on this thread. Every wait of
// a window goes through here, so none is without a bound.
bool WaitHandlingEvents(const std::function<bool()> &done, std::chrono::milliseconds limit);
