#include "specifications/offered_functions.h"

namespace dmm {

bool has_accuracy_data(const InstrumentProfile& profile, std::string_view function) {
    const FunctionInformation* information = profile.function_information.find(function);
    return profile.all_specifications.contains(function) && information != nullptr &&
           information->accuracy_available;
}

std::vector<std::string> offered_functions(const InstrumentProfile& profile) {
    std::vector<std::string> functions;
    for (const auto& [function, ranges] : profile.all_specifications) {
        if (has_accuracy_data(profile, function)) functions.push_back(function);
    }
    return functions;
}

}  // namespace dmm
