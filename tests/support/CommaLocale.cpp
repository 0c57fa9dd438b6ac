/*
 * Switches the process to the first candidate locale whose decimal point is a comma, both in the C
 * library's global locale and in the LC_ALL environment variable, and puts both back when the
 * object goes. When no candidate takes, nothing stays changed and the destructor does nothing.
 */
#include "support/CommaLocale.h"

#include <clocale>
#include <cstdlib>

namespace testsupport {
namespace {

// Tried in order: a name the system lacks makes setlocale return null and is passed over.
constexpr const char* kCandidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8",
                                       "ru_RU.utf8",  "de_DE",      "fr_FR",       "ru_RU"};

bool UsesDecimalComma() {
    const std::lconv* conventions = std::localeconv();
    return conventions && conventions->decimal_point && conventions->decimal_point[0] == ',';
}

}  // namespace

CommaLocale::CommaLocale() {
    // Read before the loop, because each candidate that setlocale accepts replaces the global
    // locale this names.
    previousLocale_ = std::setlocale(LC_ALL, nullptr);
    for (const char* candidate : kCandidates) {
        if (std::setlocale(LC_ALL, candidate) && UsesDecimalComma()) {
            name_ = candidate;
            break;
        }
    }
    // A candidate may have been set without using a comma, so the saved locale is put back.
    if (name_.empty()) {
        std::setlocale(LC_ALL, previousLocale_.c_str());
        return;
    }
    // If LC_ALL was unset, previousEnvironment_ stays empty, and the destructor then unsets LC_ALL
    // instead of restoring a value.
    if (const char* value = std::getenv("LC_ALL")) previousEnvironment_ = value;
    setenv("LC_ALL", name_.c_str(), 1);
}

CommaLocale::~CommaLocale() {
    if (name_.empty()) return;
    if (previousEnvironment_) {
        setenv("LC_ALL", previousEnvironment_->c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    std::setlocale(LC_ALL, previousLocale_.c_str());
}

}  // namespace testsupport
