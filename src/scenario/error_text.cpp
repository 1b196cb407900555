#include "scenario/error_text.h"

#include <new>
#include <system_error>

#include "errors/errors.h"
#include "errors/shown_name.h"
#include "files/entry_facts.h"
#include "graphics/jpeg/jpeg_messages.h"

namespace scenario {
namespace {

// The German text of a system error code; a code of another kind (none the program raises)
// keeps the library's text.
std::string SystemErrorText(const std::error_code& code, const char* what) {
  if (code.category() == std::generic_category() || code.category() == std::system_category())
    return errors::SystemText(code.value());
  return what;
}

std::string Message(std::exception_ptr error, const std::string& file) {
  try {
    std::rethrow_exception(error);
  } catch (const EJPEG& e) {
    return file.empty() ? std::string(e.what()) : jpeg_messages::ErrorText(e);
  } catch (const EWriteError& e) {
    return file.empty() || e.SystemError() == 0 ? std::string(e.what()) : errors::FileCreateText(file, e.SystemError());
  } catch (const Exception& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return errors::OutOfResourcesText();
  } catch (const std::system_error& e) {
    const std::string path = files::PathOfError(e);  // a file-system error names its path
    return (path.empty() ? "" : errors::ShownName(path) + ": ") + SystemErrorText(e.code(), e.what());
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unbekannter Fehler";
  }
}

}  // namespace

std::string ErrorText(std::exception_ptr error, const std::string& file) {
  if (!error) return {};
  const std::string message = Message(error, file);
  return file.empty() ? message : errors::ShownName(file) + ": " + message;
}

}  // namespace scenario
