#include "library.hpp"
namespace gen::art {





std::vector<Library> jewel_libraries() { return {}; }
std::vector<Library> gear_libraries() { return {}; }
std::vector<Library> accessory_libraries() { return {}; }
}
