// The exception family the layer raises: Exception carries the message the error box
// shows; EFOpenError and EInvalidGraphic are what loading a picture can fail with.
#pragma once

#include <exception>
#include <string>

namespace vcl {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message);
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A file that is missing, is a directory or cannot be read.
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& fileName);  // "Cannot open file <fileName>"
};

// Bytes that are no complete bitmap, or a file name whose extension names no known format.
class EInvalidGraphic : public Exception {
 public:
  EInvalidGraphic();  // "Bitmap image is not valid"
  explicit EInvalidGraphic(std::string message);
};

}  // namespace vcl
