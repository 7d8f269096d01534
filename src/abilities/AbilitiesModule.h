#pragma once
// Registers the abilities' components, their section of the state dump and what they listen to.
namespace qv {

void RegisterAbilitiesModule();

} // namespace qv
