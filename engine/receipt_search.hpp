// The receipt search: which files of a folder are receipts, in the order the run takes them.
#pragma once

#include <string>
#include <vector>

namespace torvelan {

// Every entry named "*.xml" (any letter case) under folder at any depth, files and folders alike,
// in the walk's order, never sorted. Never fails: an unreadable or missing folder contributes
// nothing.
std::vector<std::string> find_xml_files(const std::string& folder);

}  // namespace torvelan
