/*
 * Parses an object description text into an SPObjectDescription. The value after the first line's
 * delimiter becomes description.value. Each later line is either a section header, which opens the
 * property map of the node with that name, or a "key = value" line. Sprite, light, psystem, scale
 * and speed lines go to the description itself, wherever they appear. Other keys go to the current
 * section and are dropped before the first header. Keys, values and section names are lowered, and
 * PropertiesOf looks sections up by exact name.
 */
#include "Render/ObjectDescription.h"

#include <algorithm>
#include <climits>

#include "core/PLog.h"
#include "core/PTextReader.h"
#include "core/PTokenizer.h"
#include "core/TextHelpers.h"

namespace {

// Requested buckets of the property maps.
constexpr size_t kBuckets = 100;

// The text before and after the first delimiter of a "key = value" line.
void SplitKeyValue(const std::string& line, std::string& key, std::string& value) {
    CPTokenizer tokenizer(line, "=", true);
    key.clear();
    value.clear();
    tokenizer.NextToken(key);
    tokenizer.NextToken(value);
}

// A scale or speed that is not finite would reach every vertex or frame time: the line is left
// out and the value stays as it was.
void ReadWholeObjectNumber(const SPObjectDescription& description, const std::string& key, const std::string& value,
                           float& number) {
    if (FiniteAtoF(value, number)) return;
    GetLog()->Warn("%s: \"%s = %s\" left out: not a finite number\n", description.path.c_str(), key.c_str(),
                   value.c_str());
}

void AddLine(SPObjectDescription& description, PropertyMap* section, const std::string& line) {
    std::string key;
    std::string value;
    // Only the first two tokens are kept; any text after a second delimiter is not stored.
    SplitKeyValue(line, key, value);
    StrToLower(key);
    StrToLower(value);
    if (key == "sprite") {
        description.sprites.push_back(value);
    } else if (key == "light") {
        description.lights.push_back(value);
    } else if (key == "psystem") {
        description.emitters.push_back(value);
    } else if (key == "scale") {
        ReadWholeObjectNumber(description, key, value, description.scale);
    } else if (key == "speed") {
        ReadWholeObjectNumber(description, key, value, description.speed);
    } else if (section) {
        (*section)[key] = value;
    }
}

}  // namespace

// An unknown name gets a reference to a static empty map, which stays valid after the description
// is gone. The lookup is exact, so callers pass lowered names.
const PropertyMap& SPObjectDescription::PropertiesOf(const std::string& nodeName) const {
    static const PropertyMap empty;
    const auto found = properties.find(nodeName);
    return found == properties.end() ? empty : found->second;
}

SPObjectDescription ParseObjectDescription(const char* text, size_t size, const std::string& path) {
    SPObjectDescription description;
    description.path = path;
    description.properties.reserve(kBuckets);
    // The reader takes an int32_t size, so longer text is cut at INT32_MAX bytes.
    CPTextReader reader(text, static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)));
    std::string line;
    // Empty text gives a description holding only its path.
    if (!reader.ReadLine(line)) return description;
    std::string key;
    SplitKeyValue(line, key, description.value);

    PropertyMap* section = nullptr;
    while (reader.ReadLine(line)) {
        // A line the reader reports as not plain (result 0) is a section header.
        if (reader.IsPlainLine() == 0) {
            StrToLower(line);
            // operator[] creates the section the first time it is seen. A repeated header returns
            // to the same map, so its keys merge and later values replace earlier ones. Only a
            // new, empty map is reserved.
            section = &description.properties[line];
            if (section->empty()) section->reserve(kBuckets);
        } else {
            AddLine(description, section, line);
        }
    }
    return description;
}
