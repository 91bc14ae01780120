#include "library.hpp"
namespace gen::art {








}
