#include "app/error_message.h"

#include <new>
#include <stdexcept>

#include "errors/errors.h"

std::string ErrorMessage(std::exception_ptr error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return errors::OutOfResourcesText();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unbekannter Fehler";
  }
}
