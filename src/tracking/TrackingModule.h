#pragma once
// Registers the playtest components and their state dump section.
namespace qv {

void RegisterTrackingModule();

} // namespace qv
