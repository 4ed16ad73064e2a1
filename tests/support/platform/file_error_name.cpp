/*
 * Maps each file error to the spelling of its enumerator, so that tests can compare and print
 * readable text instead of numbers.
 */
#include "support/platform/file_error_name.h"

std::string file_error_name(FileError e) {
  switch (e) {
    case FileError::none:
      return "none";
    case FileError::no_folder:
      return "no_folder";
    case FileError::name_too_long:
      return "name_too_long";
    case FileError::missing:
      return "missing";
    case FileError::not_a_folder:
      return "not_a_folder";
    case FileError::not_regular:
      return "not_regular";
    case FileError::link:
      return "link";
    case FileError::hard_links:
      return "hard_links";
    case FileError::not_owned:
      return "not_owned";
    case FileError::others_write:
      return "others_write";
    case FileError::no_permission:
      return "no_permission";
    case FileError::read_only:
      return "read_only";
    case FileError::disk_full:
      return "disk_full";
    case FileError::busy:
      return "busy";
    case FileError::no_locks:
      return "no_locks";
    case FileError::failed:
      return "failed";
  }
  // Reached only by a value outside the cases above. Without a default label, compilers can warn
  // when a new enumerator has no case here.
  return "?";
}
