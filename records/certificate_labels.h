#pragma once

// The labels of the record's fields that a certificate shows beside its title rather than among the
// other fields: who issues it under which number, when and on whose approval. A field with another
// label is listed with the rest.

#include <string_view>

namespace dmm {

inline constexpr std::string_view kCertificateNumberLabel = "Certificate number";
inline constexpr std::string_view kIssueDateLabel = "Date of issue";
inline constexpr std::string_view kApprovedByLabel = "Approved by";

}  // namespace dmm
