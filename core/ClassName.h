#pragma once

#include <string>
#include <typeinfo>

namespace Kestrum {

// The full name of a class as the log shows it, namespaces joined by dots ("Kestrum.UIController").
std::string ClassName(const std::type_info& type);

} // namespace Kestrum
