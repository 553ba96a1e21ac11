// The deterministic text that the regular-expression benchmarks search.
#pragma once

#include <string>

namespace bench {

// About `bytes` of English-like lines with e-mail addresses, URIs, IPv4
// addresses, dates, log lines and some Greek words; the same every run.
std::string makeRegexCorpus(size_t bytes);

}  // namespace bench
