/*
 * Builds each message in full at construction, so what() only returns a pointer into it and has
 * nothing to allocate.
 */
#include "vcl/exception.h"

#include <utility>

namespace vcl {

Exception::Exception(std::string message) : message_(std::move(message)) {}

EFOpenError::EFOpenError(const std::string& fileName) : Exception("Cannot open file " + fileName) {}

EInvalidGraphic::EInvalidGraphic() : Exception("Bitmap image is not valid") {}

EInvalidGraphic::EInvalidGraphic(std::string message) : Exception(std::move(message)) {}

}  // namespace vcl
