#include "foundation/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace zt {
namespace {

struct FormatCase {
  double value;
  const char* text;  // with "," as the mark
};

TEST(NumberText, FormatGeneral15) {
  const std::vector<FormatCase> cases = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.5, "0,5"},
      {-0.5, "-0,5"},
      {1.0, "1"},
      {100.0, "100"},
      {123.456, "123,456"},
      {0.1, "0,1"},
      {0.1 + 0.2, "0,3"},
      {1.0 / 3.0, "0,333333333333333"},
      {2.0 / 3.0, "0,666666666666667"},
      {1234567890.123456789, "1234567890,12346"},
      {1e14, "100000000000000"},
      {999999999999999.0, "999999999999999"},
      {999999999999999.9, "1E15"},  // rounds to 16 integer digits first
      {1e15, "1E15"},
      {100000000000000.5, "100000000000000"},  // an exact half goes to the even digit
      {100000000000001.5, "100000000000002"},
      {1234567890123456.0, "1,23456789012346E15"},
      {1e100, "1E100"},
      {0.0001, "0,0001"},
      {0.000442615029219009, "0,000442615029219009"},
      {0.0000999999999999999999, "0,0001"},  // rounds up into fixed notation
      {0.00001, "1E-5"},
      {9.999999999999999e-6, "1E-5"},
      {0.0000442615029219009, "4,42615029219009E-5"},
      {1.5e-7, "1,5E-7"},
      {-1e-10, "-1E-10"},
      {DBL_MAX, "1,79769313486232E308"},
      {5e-324, "4,94065645841247E-324"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatGeneral15(c.value, ','), c.text) << c.value;
  EXPECT_EQ(formatGeneral15(0.5, '.'), "0.5");
  EXPECT_EQ(formatGeneral15(1.5e-7, '.'), "1.5E-7");
}

// The printf form "%.15g" (which std::to_chars gives for general and 15
// digits) in the spelling of formatGeneral15: "E", no "+", no leading zeros
// in the exponent.
std::string general15Reference(double value) {
  char text[64];
  const auto res = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
  std::string s(text, res.ptr);
  const std::size_t e = s.find('e');
  if (e == std::string::npos) return s;
  std::string exponent = s.substr(e + 1);
  const bool negative = exponent[0] == '-';
  exponent.erase(0, 1);
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
  return s.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
}

// Every finite value, as any bit pattern and as a Single widened (the form
// the 2D library writes), reads the same as the printf form.
TEST(NumberText, FormatGeneral15IsThePrintfForm) {
  std::vector<double> values = {1e-5, 9.99999999999999e-6, 1e15, 999999999999999.4, 0.00010000000000000001,
                                123456789012345.67, 5e-324, 2.2250738585072014e-308, DBL_MAX, 0.1f, 16777216.5};
  std::uint64_t bits = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 100000; ++i) {
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    values.push_back(d);
    float f = 0;
    const auto low = static_cast<std::uint32_t>(bits);
    std::memcpy(&f, &low, sizeof f);
    values.push_back(f);
    values.push_back(static_cast<float>(static_cast<std::int32_t>(low % 200000) - 100000) * 0.01f);
  }
  int wrong = 0;
  for (const double v : values) {
    if (!std::isfinite(v) || v == 0) continue;
    const std::string expected = general15Reference(v);
    if (formatGeneral15(v, '.') != expected && ++wrong <= 10) ADD_FAILURE() << expected << " " << formatGeneral15(v, '.');
  }
  EXPECT_EQ(wrong, 0);
}

struct ParseCase {
  const char* text;
  char mark;
  std::optional<double> value;
};

TEST(NumberText, ParseDecimalTakesWholeTextsWithTheGivenMark) {
  const std::vector<ParseCase> cases = {
      {"0,5", ',', 0.5},
      {"0.5", '.', 0.5},
      {"0.5", ',', std::nullopt},
      {"0,5", '.', std::nullopt},
      {" 1,5\t", ',', 1.5},
      {"-2", '.', -2.0},
      {"+2", '.', 2.0},
      {",5", ',', 0.5},
      {"5,", ',', 5.0},
      {"1E5", '.', 1e5},
      {"1e-5", '.', 1e-5},
      {"1,5E3", ',', 1500.0},
      {"-1,5e+3", ',', -1500.0},
      {"", '.', std::nullopt},
      {"  ", '.', std::nullopt},
      {"-", '.', std::nullopt},
      {".", '.', std::nullopt},
      {"1x", '.', std::nullopt},
      {"1 2", '.', std::nullopt},
      {"--1", '.', std::nullopt},
      {"+-1", '.', std::nullopt},
      {"1e", '.', std::nullopt},
      {"0x10", '.', std::nullopt},
      {"1,000,5", ',', std::nullopt},
      {"1e400", '.', std::nullopt},
      {"1.79769313486232E308", '.', DBL_MAX},
      {"-1.8e308", '.', std::nullopt},
      {"1e-400", '.', 0.0},
      {"4.94065645841247E-324", '.', 5e-324},
      {"inf", '.', std::nullopt},
      {"-inf", '.', std::nullopt},
      {"Infinity", '.', std::nullopt},
      {"nan", '.', std::nullopt},
      {"NAN", '.', std::nullopt},
      {"-nan", '.', std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseDecimal(c.text, c.mark), c.value) << c.text << " mark " << c.mark;
}

TEST(NumberText, FormattedValuesParseBackTo15Digits) {
  for (double v : {0.5, -123.456, 1.0 / 3.0, 1e-5, 4.2e-300, 6.02214076e23, DBL_MAX, -DBL_MAX, DBL_MIN}) {
    for (char mark : {'.', ','}) {
      const auto back = parseDecimal(formatGeneral15(v, mark), mark);
      ASSERT_TRUE(back.has_value()) << v;
      EXPECT_NEAR(*back / v, 1.0, 1e-14) << v;
    }
  }
}

struct IntCase {
  const char* text;
  std::optional<std::int64_t> value;
};

TEST(NumberText, ParseInteger) {
  const std::vector<IntCase> cases = {
      {"0", 0},
      {"-1", -1},
      {"+7", 7},
      {" 42 ", 42},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x1F", std::nullopt},
      {"12a", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << c.text;
}

// glibc's newlocale leaks its copy of LOCPATH on every call while LOCPATH is
// set; only the test below sets it. The leak checker is paused around those
// calls when there is one.
extern "C" {
void __lsan_disable() __attribute__((weak));
void __lsan_enable() __attribute__((weak));
}

class LeakCheckPause {
 public:
  LeakCheckPause() {
    if (__lsan_disable != nullptr) __lsan_disable();
  }
  ~LeakCheckPause() {
    if (__lsan_enable != nullptr) __lsan_enable();
  }
};

// Sets environment variables for one test and puts them back afterwards.
class Environment {
 public:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old != nullptr, old ? old : ""});
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        ::setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        ::unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

TEST(NumberText, UserDecimalMarkFollowsTheNumericLocale) {
  // A locale whose numbers use a comma, compiled into this test's private
  // folder and found through LOCPATH.
  const std::string folder = std::string(std::getenv("TMPDIR")) + "/locales";
  const std::string source = std::string(std::getenv("TMPDIR")) + "/comma.def";
  std::ofstream(source)
      << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
  const std::string command = "mkdir -p '" + folder + "' && localedef -c -i '" + source +
                              "' -f ANSI_X3.4-1968 '" + folder + "/xx_XX' >/dev/null 2>&1";
  (void)std::system(command.c_str());
  const bool built = std::ifstream(folder + "/xx_XX/LC_NUMERIC").good();
  LeakCheckPause pause;
  Environment env;
  env.set("LOCPATH", folder.c_str());
  env.set("LC_ALL", nullptr);
  env.set("LC_NUMERIC", "C");
  EXPECT_EQ(userDecimalMark(), '.');
  env.set("LC_NUMERIC", "no_SUCH.locale");
  EXPECT_EQ(userDecimalMark(), '.') << "a locale that cannot be loaded";
  if (!built) GTEST_SKIP() << "localedef cannot build a test locale here";
  env.set("LC_NUMERIC", "xx_XX");
  EXPECT_EQ(userDecimalMark(), ',');
  env.set("LC_ALL", "C");
  EXPECT_EQ(userDecimalMark(), '.') << "LC_ALL overrides LC_NUMERIC";
}

}  // namespace
}  // namespace zt
