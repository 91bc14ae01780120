// Addresses as a page uses them: links and sources resolved against the
// page's address.
#pragma once

#include <optional>
#include <string>

namespace htmlview {

// `ref` made absolute against `base`; an address with a scheme of its own
// (javascript:, file:, mailto:...) comes back as written. Nothing when it
// cannot be made into an address.
std::optional<std::string> resolve(const std::string& base, const std::string& ref);

// The address's scheme, lower case; empty when it has none.
std::string scheme_of(const std::string& url);

// Leading and trailing spaces gone, tabs and line breaks inside too, as
// browsers read an href.
std::string clean_address(const std::string& s);

// Only these are ever fetched.
bool fetchable(const std::string& url);

}  // namespace htmlview
