#pragma once
// Registers the localisation components with the component registry, and the language
// option of the command line.
#include <string>

namespace qv {

void RegisterLocalizationModule();

// Sets the language for this run as the language dropdown does (also remembered for the
// next start); an unknown code is reported and changes nothing.
void ApplyLanguageOption(const std::string& code);

} // namespace qv
