// Where a click on the title leads: the address the build was given (the cache variable
// BAUDORA_AUTHOR_PAGE_URL), else the help page that comes with the program, as a file:// URL.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace baudora {

// The address for the title's link. Finds the help page from the running program's file: the
// installed page beside its prefix, else the page in the build folder it was built in.
std::string AuthorPageUrl();

// `url` with every byte that cannot stand in a URL as it is (controls, space, quotes, angle
// brackets, bytes of non-ASCII characters) percent-encoded, so that the address stays one ASCII
// argument whatever the packager wrote.
std::string UrlSafe(std::string_view url);

// A file:// URL for an absolute path: every byte but letters, digits, "-._~" and "/" is
// percent-encoded.
std::string FileUrl(std::string_view absolutePath);

// The help page of a program whose file is `programPath` (absolute; empty when unknown): the
// installed page when it exists, else the build tree's when that exists, else the installed one,
// so that the desktop's handler names the missing file.
std::string HelpPagePath(std::string_view programPath, const std::function<bool(const std::string&)>& exists);

// The page in the user's language beside `page` (a help.html path): the file the catalog names
// for "help.html" (help.en.html), when it exists; else `page`. Only a file name is taken from the
// catalog, never a folder.
std::string LocalizedPage(const std::string& page, const std::function<bool(const std::string&)>& exists);

}  // namespace baudora
