#pragma once
// Registers the playtest components (Tracking, RatingScreen) and the "tracking" state dump
// section: the current code and its record.
namespace qv {

void RegisterTrackingModule();

} // namespace qv
