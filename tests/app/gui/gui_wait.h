#pragma once
// The limit of every wait of the GUI tests for what the window system or the event
// loop delivers: an exposure, an activation, a placement after a resize, a queued
// call. A wait ends as soon as its event has come; the limit only keeps a lost
// event from hanging the run, so it is long: a sanitizer build on a machine whose
// cores are all busy can take many seconds to be handed what a quiet one gets at
// once.
namespace guiwait {

constexpr int kLimitMs = 60000;

} // namespace guiwait
