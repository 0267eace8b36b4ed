// Lexical path services of the platform seam: canonicalisation, joining and the
// wildcard directory scan with the Windows matching rules.
#ifndef KTVU_PLATFORM_PATH_H_
#define KTVU_PLATFORM_PATH_H_

#include <cstddef>
#include <string>
#include <vector>

namespace ktvu {

// True when path begins with a separator, or with a drive letter and a colon.
bool IsAbsolutePath(const char* path);

// Canonicalises path lexically ("." and ".." segments, repeated separators, both
// separators read, the native one written) into out of out_size bytes. Returns false,
// writing at most an empty string, when the result with its terminator does not fit.
bool CanonicalizePath(const char* path, char* out, size_t out_size);
// The same into a string; never fails.
std::string CanonicalizePath(const std::string& path);

// Matches name against a wildcard pattern with the rules of the Windows directory
// scan ('*', '?', DOS star/dot/question mark, case-insensitive).
bool WildcardMatch(const char* pattern, const char* name);

// Scans a directory: spec is a directory and a pattern as its last component
// ("dir/*.c"). Fills names (file names only, no "." or "..") matching the pattern,
// in byte order of the names. A missing directory or no match gives an empty list.
void ScanDirectory(const std::string& spec, std::vector<std::string>* names);

}  // namespace ktvu

#endif  // KTVU_PLATFORM_PATH_H_
