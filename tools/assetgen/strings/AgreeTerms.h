// The Korean terms of the agreement screen: the terms of service and the
// personal-information terms, one paragraph per number of its panel.
#pragma once

#include <vector>

namespace assetgen {

struct TermsPanel {
  int firstNumber;                      // number of the first paragraph
  std::vector<const char*> paragraphs;  // top to bottom
};

TermsPanel serviceTerms();  // numbered from 0
TermsPanel privacyTerms();  // numbered from 100

}  // namespace assetgen
