// TLS: a certificate made here, the service started with it, and a client that checks the
// certificate, signs in and gets its reply over TLS.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/TestClient.h"

namespace {

namespace proto = selvo::protocol;

// Turns an OpenSSL free function into a deleter type, so that each handle below is released on
// every early return. unique_ptr does not call it for a null pointer.
template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using ContextPtr = std::unique_ptr<SSL_CTX, Freer<SSL_CTX, SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, Freer<SSL, SSL_free>>;

// The callback must return 1 for success, as the PEM writers do. The file is closed even when the
// callback fails, and a failed close counts as failure too, because buffered data may only reach
// the disk then.
bool writePem(const std::string& path, const std::function<int(FILE*)>& write) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  const bool ok = write(file) == 1;
  return std::fclose(file) == 0 && ok;
}

// A P-256 key and a self-signed certificate for 127.0.0.1, valid for a day.
bool makeCertificate(const std::string& certPath, const std::string& keyPath) {
  KeyPtr key(EVP_EC_gen("P-256"));
  CertPtr cert(X509_new());
  if (!key || !cert) return false;
  // The version field counts from zero, so 2 means X.509 v3, the version that allows the
  // extensions added below.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Starting 60 seconds in the past makes the certificate valid at once, even if the clock is read
  // slightly differently; the end is 24 * 3600 = 86400 seconds from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name, and the key that signs is the one inside the
  // certificate, so it can serve as its own trust root.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  X509V3_set_ctx(&v3, cert.get(), cert.get(), nullptr, nullptr, 0);
  // The client's address check is matched against the subject alternative name, not the CN, so the
  // IP entry is needed for the handshake to pass. CA:TRUE marks the certificate as an issuer.
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                   std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    if (extension == nullptr) return false;
    // X509_add_ext stores a copy, so the extension made here still has to be freed.
    X509_add_ext(cert.get(), extension, -1);
    X509_EXTENSION_free(extension);
  }
  // Signing comes last because the signature covers every field set above; a later change would
  // invalidate it. The result is the signature's length, with 0 for failure.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;
  return writePem(certPath, [&](FILE* f) { return PEM_write_X509(f, cert.get()); }) &&
         writePem(keyPath, [&](FILE* f) {
           return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
         });
}

// A blocking TLS client with five-second socket timeouts.
class TlsClient {
 public:
  ~TlsClient() {
    // The SSL object goes before the socket it uses. SSL_set_fd does not hand over ownership of
    // the descriptor, so it is closed separately.
    ssl_.reset();
    if (fd_ >= 0) ::close(fd_);
  }
  // Succeeds only after the TCP connection, the TLS handshake and the certificate check have all
  // passed. The trusted path names a PEM file of accepted roots; a maxVersion of 0 keeps the
  // library's default protocol range.
  bool connect(unsigned short port, const std::string& trusted, int maxVersion = 0) {
    context_.reset(SSL_CTX_new(TLS_client_method()));
    if (!context_ || SSL_CTX_load_verify_locations(context_.get(), trusted.c_str(), nullptr) != 1)
      return false;
    SSL_CTX_set_verify(context_.get(), SSL_VERIFY_PEER, nullptr);
    if (maxVersion != 0) {
      SSL_CTX_set_min_proto_version(context_.get(), TLS1_VERSION);
      SSL_CTX_set_max_proto_version(context_.get(), maxVersion);
      // At higher levels OpenSSL 3 will not use TLS 1.1 itself, and the handshake would fail
      // without putting the question to the server.
      SSL_CTX_set_security_level(context_.get(), 0);
    }
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    ssl_.reset(SSL_new(context_.get()));
    // Must be set before the handshake. It ties the certificate to this address; trust in the
    // issuer alone would accept a certificate made for another host.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_.get()), "127.0.0.1");
    SSL_set_fd(ssl_.get(), fd_);
    return SSL_connect(ssl_.get()) == 1;
  }
  std::string protocolVersion() const { return SSL_get_version(ssl_.get()); }
  // Returns the first complete frame as the reply without comparing ids, unlike
  // TestClient::call(). The reader is new for each call, so nothing carries over from one reply to
  // the next.
  std::optional<Json::Value> call(const Json::Value& request) {
    const std::string frame = proto::encodeFrame(request);
    if (SSL_write(ssl_.get(), frame.data(), static_cast<int>(frame.size())) <= 0)
      return std::nullopt;
    proto::FrameReader reader(64 * 1024);
    for (;;) {
      proto::FrameResult result = reader.next();
      if (result.status == proto::FrameStatus::Frame) return result.value;
      if (result.status != proto::FrameStatus::NeedMore) return std::nullopt;
      char buffer[4096];
      const int n = SSL_read(ssl_.get(), buffer, sizeof buffer);
      // Covers a closed connection, a TLS error and the five-second receive timeout alike.
      if (n <= 0) return std::nullopt;
      reader.feed(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  ContextPtr context_;
  SslPtr ssl_;
  int fd_ = -1;
};

class PlaydTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cert_ = folder_.path() + "/cert.pem";
    ASSERT_TRUE(makeCertificate(cert_, folder_.path() + "/key.pem"));
    ASSERT_TRUE(server_.start(folder_.path(),
                              {"--tls-cert", cert_, "--tls-key", folder_.path() + "/key.pem"}));
  }
  void TearDown() override { EXPECT_EQ(server_.stop(), 0); }

  // Members are destroyed in reverse order, so the folder with the certificate and key outlives
  // the server object.
  playd_test::TemporaryFolder folder_;
  playd_test::PlaydProcess server_;
  std::string cert_;
};

TEST_F(PlaydTlsTest, AClientThatChecksTheCertificateSignsInOverTls) {
  TlsClient client;
  ASSERT_TRUE(client.connect(server_.port(), cert_));
  const std::string version = client.protocolVersion();
  EXPECT_TRUE(version == "TLSv1.2" || version == "TLSv1.3") << version;
  Json::Value request = proto::makeRequest(proto::op::kSignIn, 1);
  request["name"] = "Secure";
  const auto reply = client.call(request);
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE((*reply)["ok"].asBool());
  EXPECT_EQ((*reply)["name"].asString(), "Secure");
  EXPECT_EQ((*reply)["credential"].asString().size(), 48u);
}

// Three clients use one server in turn: one capped at TLS 1.1, one sending unencrypted frames, and
// one with default settings that shows the service still accepts connections.
TEST_F(PlaydTlsTest, ProtocolsOlderThanTls12AndPlainFramesAreRefused) {
  TlsClient old;
  EXPECT_FALSE(old.connect(server_.port(), cert_, TLS1_1_VERSION));
  playd_test::TestClient plain;
  // The plain connection itself succeeds, since TLS only begins after TCP is set up. The refusal
  // shows in the missing reply, whether the server closes the connection or stays silent for 2000
  // ms.
  ASSERT_TRUE(plain.connect(server_.port()));
  Json::Value request = proto::makeRequest(proto::op::kSignIn, 0);
  request["name"] = "Plain";
  EXPECT_FALSE(plain.call(request, std::chrono::milliseconds(2000)).has_value());
  TlsClient fine;
  EXPECT_TRUE(fine.connect(server_.port(), cert_)) << "the service goes on after refusals";
}

}  // namespace
