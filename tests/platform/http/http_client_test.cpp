#include "platform/http/http_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/eventually.h"
#include "support/fresh_process.h"
#include "support/loopback_http_server.h"

namespace zt::platform {
namespace {

using namespace zt::testing;

constexpr std::uint64_t kMiB = 1024 * 1024;

HttpLimits limits(int redirects = 0, std::uint64_t cap = kMiB) {
  HttpLimits l;
  l.maxRedirects = redirects;
  l.maxBytes = cap;
  return l;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

class HttpClientTest : public ::testing::Test {
 protected:
  std::unique_ptr<HttpClient> client = makeCurlHttpClient();
};

constexpr char kFreshProcess[] = "ZT_HTTP_CLIENT_TEST_FRESH_PROCESS";

TEST(HttpClientLoading, LibcurlIsLoadedWithTheFirstTransferNotWithTheClient) {
  // libcurl and the TLS, Kerberos and LDAP libraries it brings take long to
  // load: a program that makes its client at start and asks nothing yet
  // does not pay for them. Checked in a process of its own.
  if (inFreshProcess(kFreshProcess)) {
    std::unique_ptr<HttpClient> client = makeCurlHttpClient();
    EXPECT_FALSE(libraryMapped("/libcurl.so"));
    LoopbackHttpServer server({{"/a.txt", answerRoute("hello")}});
    std::string body;
    const Status s = client->get(server.url("/a.txt"), limits(), body, nullptr);
    ASSERT_TRUE(s.ok()) << s.message;
    EXPECT_EQ(body, "hello");
    EXPECT_TRUE(libraryMapped("/libcurl.so"));
    return;
  }
  EXPECT_TRUE(passesInAFreshProcess(kFreshProcess));
}

TEST_F(HttpClientTest, GivesTheBodyOfASuccessfulAnswer) {
  LoopbackHttpServer server({{"/a.txt?x=1", answerRoute("hello\r\nworld")}});
  std::string body = "old";
  HttpAnswer answer;
  const Status s = client->get(server.url("/a.txt?x=1"), limits(), body, &answer);
  ASSERT_TRUE(s.ok()) << s.message;
  EXPECT_EQ(body, "hello\r\nworld");
  EXPECT_EQ(answer.statusCode, 200);
  EXPECT_EQ(answer.bytes, 12u);
  EXPECT_EQ(server.requests(), std::vector<std::string>{"/a.txt?x=1"});
}

TEST_F(HttpClientTest, AnAnswerOutsideSuccessIsAFailureNamingItsStatus) {
  for (const int status : {403, 404, 500}) {
    SCOPED_TRACE(status);
    LoopbackHttpServer server({{"/x", answerRoute("<html>no</html>", status)}});
    std::string body;
    HttpAnswer answer;
    const Status s = client->get(server.url("/x"), limits(), body, &answer);
    EXPECT_EQ(s.kind, ErrorKind::Rejected);
    EXPECT_NE(s.message.find(std::to_string(status)), std::string::npos) << s.message;
    EXPECT_EQ(answer.statusCode, status);
    EXPECT_TRUE(body.empty());
  }
}

// /hop0 → /hop1 → … → /hop<n>, which answers "end".
void addChain(LoopbackHttpServer& server, int n) {
  for (int i = 0; i < n; ++i) {
    server.setRoute("/hop" + std::to_string(i),
                    redirectRoute(server.url("/hop" + std::to_string(i + 1)), i % 2 ? 301 : 302));
  }
  server.setRoute("/hop" + std::to_string(n), answerRoute("end"));
}

TEST_F(HttpClientTest, FollowsRedirectsUpToItsLimitOnly) {
  struct Case {
    int hops;
    int allowed;
    ErrorKind kind;
  };
  const Case cases[] = {
      {5, 5, ErrorKind::None},   // the longest chain a feed may take
      {6, 5, ErrorKind::Failed}, // one more
      {1, 0, ErrorKind::Rejected},  // the update list follows none: the redirect is its answer
      {2, 9, ErrorKind::None},   // a limit above the most allowed is that most
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hops << " hops, " << c.allowed << " allowed");
    LoopbackHttpServer server;
    addChain(server, c.hops);
    std::string body;
    HttpAnswer answer;
    const Status s = client->get(server.url("/hop0"), limits(c.allowed), body, &answer);
    EXPECT_EQ(s.kind, c.kind) << s.message;
    if (c.kind == ErrorKind::None) {
      EXPECT_EQ(body, "end");
      EXPECT_EQ(answer.redirects, c.hops);
      EXPECT_EQ(server.requestCount(), std::size_t(c.hops + 1));
    } else if (c.kind == ErrorKind::Rejected) {
      EXPECT_EQ(answer.statusCode, 302);
      EXPECT_EQ(server.requestCount(), 1u);
    } else {
      EXPECT_NE(s.message.find("more than 5 redirects"), std::string::npos) << s.message;
      EXPECT_EQ(server.requestCount(), 6u);
    }
  }
}

TEST_F(HttpClientTest, NeverLeavesHttpAndHttps) {
  LoopbackHttpServer server;
  const std::vector<std::string> elsewhere = {"file:///etc/hostname", "ftp://" + server.host() + "/x",
                                              "gopher://" + server.host() + "/x"};
  for (const std::string& target : elsewhere) {
    SCOPED_TRACE(target);
    server.setRoute("/go", redirectRoute(target));
    std::string body;
    const Status redirected = client->get(server.url("/go"), limits(5), body);
    EXPECT_EQ(redirected.kind, ErrorKind::Unsupported) << redirected.message;
    EXPECT_TRUE(body.empty());
    const Status direct = client->get(target, limits(5), body);
    EXPECT_EQ(direct.kind, ErrorKind::Unsupported) << direct.message;
    EXPECT_TRUE(body.empty());
  }
  // Only the redirecting requests reached the server; none of the others.
  EXPECT_EQ(server.requests(), std::vector<std::string>(elsewhere.size(), "/go"));
}

TEST_F(HttpClientTest, ARefusedConnectionIsANetworkFailure) {
  RefusingLoopbackPort port;
  std::string body;
  HttpAnswer answer;
  const Status s = client->get("http://" + port.host() + "/updates.txt", limits(), body, &answer);
  EXPECT_EQ(s.kind, ErrorKind::NetworkFailed) << s.message;
  EXPECT_EQ(answer.statusCode, 0);
}

TEST_F(HttpClientTest, AnAnswerSlowerThanTheTimeOutFails) {
  LoopbackHttpServer server({{"/slow", delayedRoute("late", std::chrono::seconds(60))}});
  HttpLimits l = limits();
  l.totalTimeout = std::chrono::milliseconds(200);
  std::string body;
  const Status s = client->get(server.url("/slow"), l, body);
  EXPECT_EQ(s.kind, ErrorKind::TimedOut) << s.message;
  EXPECT_TRUE(body.empty());
}

TEST_F(HttpClientTest, ACutAnswerIsANetworkFailure) {
  LoopbackHttpServer server({{"/cut", cutRoute("<feed><entry>", 5000)}});
  std::string body;
  const Status s = client->get(server.url("/cut"), limits(), body);
  EXPECT_EQ(s.kind, ErrorKind::NetworkFailed) << s.message;
  EXPECT_TRUE(body.empty());
}

TEST_F(HttpClientTest, TheByteCapStopsTheTransferWhileItRuns) {
  for (const bool withLength : {true, false}) {
    SCOPED_TRACE(withLength ? "announced" : "no length");
    LoopbackHttpServer server({{"/big", generatedRoute(100 * kMiB, withLength)}});
    std::string body;
    HttpAnswer answer;
    const Status s = client->get(server.url("/big"), limits(0, kMiB), body, &answer);
    EXPECT_EQ(s.kind, ErrorKind::TooLarge) << s.message;
    EXPECT_LE(answer.bytes, kMiB);
    EXPECT_TRUE(body.empty());
    EXPECT_LE(body.capacity(), 64u);
    server.stop();
    // Stopped early: far less than the 100 MiB offered left the server
    // (what the sockets' buffers took in counts as sent).
    EXPECT_LT(server.bodyBytesSent(), 20 * kMiB);
  }
}

TEST_F(HttpClientTest, AnAnswerOfExactlyTheCapIsTaken) {
  for (const bool withLength : {true, false}) {
    SCOPED_TRACE(withLength ? "announced" : "no length");
    LoopbackHttpServer server({{"/cap", generatedRoute(4096, withLength)},
                               {"/over", generatedRoute(4097, withLength)}});
    std::string body;
    EXPECT_TRUE(client->get(server.url("/cap"), limits(0, 4096), body).ok());
    EXPECT_EQ(body, std::string(4096, 'x'));
    EXPECT_EQ(client->get(server.url("/over"), limits(0, 4096), body).kind, ErrorKind::TooLarge);
  }
}

TEST_F(HttpClientTest, AFileIsReplacedOnlyBySuccess) {
  LoopbackHttpServer server({{"/feed", answerRoute("new feed")},
                             {"/gone", answerRoute("missing", 404)},
                             {"/big", generatedRoute(10 * kMiB, false)}});
  const std::string folder = std::filesystem::path(std::getenv("TMPDIR")) / "downloads";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/video.xml";
  std::ofstream(path) << "old feed";

  HttpAnswer answer;
  EXPECT_EQ(client->getToFile(server.url("/gone"), limits(), path, &answer).kind, ErrorKind::Rejected);
  EXPECT_EQ(answer.statusCode, 404);
  EXPECT_EQ(client->getToFile(server.url("/big"), limits(0, kMiB), path).kind, ErrorKind::TooLarge);
  EXPECT_EQ(readFile(path), "old feed");
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"video.xml"});

  const Status s = client->getToFile(server.url("/feed"), limits(), path, &answer);
  ASSERT_TRUE(s.ok()) << s.message;
  EXPECT_EQ(readFile(path), "new feed");
  EXPECT_EQ(answer.bytes, 8u);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"video.xml"});

  // A folder that does not exist fails before anything is asked.
  const std::size_t asked = server.requestCount();
  EXPECT_FALSE(client->getToFile(server.url("/feed"), limits(), folder + "/none/video.xml").ok());
  EXPECT_EQ(server.requestCount(), asked);
}

TEST_F(HttpClientTest, ATransferIsCancelledFromAnotherThread) {
  LoopbackHttpServer server({{"/held", delayedRoute("never", std::chrono::seconds(60))}});
  HttpCancellation cancel;
  Status result;
  std::string body;
  std::thread worker([&] {
    HttpLimits l = limits();
    l.totalTimeout = std::chrono::seconds(60);
    result = client->get(server.url("/held"), l, body, nullptr, &cancel);
  });
  ASSERT_TRUE(zt::testing::eventually([&] { return server.requestCount() == 1; }));
  cancel.cancel();
  worker.join();
  EXPECT_EQ(result.kind, ErrorKind::Cancelled) << result.message;
  EXPECT_TRUE(body.empty());
  EXPECT_TRUE(cancel.cancelled());

  // Once cancelled, a transfer given the flag does not start.
  EXPECT_EQ(client->get(server.url("/held"), limits(), body, nullptr, &cancel).kind, ErrorKind::Cancelled);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(HttpClientTest, TransfersOnSeveralThreadsAtOnceKeepTheirOwnAnswers) {
  // Two servers, so that neither waits for the other's connection.
  LoopbackHttpServer first({{"/one", answerRoute(std::string(50000, '1'))}});
  LoopbackHttpServer second({{"/two", answerRoute(std::string(70000, '2'))}});
  std::string a, b;
  Status sa, sb;
  std::thread ta([&] { sa = client->get(first.url("/one"), limits(), a); });
  std::thread tb([&] { sb = client->get(second.url("/two"), limits(), b); });
  ta.join();
  tb.join();
  EXPECT_TRUE(sa.ok() && sb.ok()) << sa.message << sb.message;
  EXPECT_EQ(a, std::string(50000, '1'));
  EXPECT_EQ(b, std::string(70000, '2'));
}

}  // namespace
}  // namespace zt::platform
