// The ranking service's stand-in for tests: a scripted server behind the
// client's connection, which decrypts each request with its own key, keeps
// it and answers by the request's method (the key's request comes in
// plain). No network: the client talks to it through its connector.
#pragma once

// Crypto++'s one-time set-ups use atomic fences, which GCC's
// ThreadSanitizer build cannot check and warns about.
#if defined(__GNUC__) && !defined(__clang__) && defined(__SANITIZE_THREAD__)
#pragma GCC diagnostic ignored "-Wtsan"
#endif

#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <crypto++/osrng.h>
#include <crypto++/rsa.h>

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/base64.h"
#include "shell/omnirank_client.h"

namespace qvtest {

inline std::string PaddedBase64(const CryptoPP::Integer& number) {
  std::vector<CryptoPP::byte> bytes(number.MinEncodedSize());
  number.Encode(bytes.data(), bytes.size());
  std::string text;
  CryptoPP::StringSource(bytes.data(), bytes.size(), true,
                         new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), false));
  return text;
}

inline const CryptoPP::RSA::PrivateKey& ServerKey() {
  static CryptoPP::RSA::PrivateKey key = [] {
    CryptoPP::AutoSeededRandomPool pool;
    CryptoPP::RSA::PrivateKey k;
    k.GenerateRandomWithKeySize(pool, 1024);
    return k;
  }();
  return key;
}

inline std::string KeyData() {
  return PaddedBase64(ServerKey().GetModulus()) + "#" + PaddedBase64(ServerKey().GetPublicExponent());
}

// Undoes the client's encryption: '|'-separated Base64 chunks of RSA
// ciphertext. The key request comes in plain.
inline std::string DecryptRequest(const std::string& body) {
  if (body.rfind("<?xml", 0) == 0) return body;
  CryptoPP::AutoSeededRandomPool pool;
  CryptoPP::RSAES_PKCS1v15_Decryptor rsa(ServerKey());
  std::string plain;
  std::size_t from = 0;
  while (from <= body.size()) {
    std::size_t end = body.find('|', from);
    if (end == std::string::npos) end = body.size();
    std::vector<std::uint8_t> cipher;
    Base64DecodeBytes(cipher, body.substr(from, end - from));
    std::vector<CryptoPP::byte> out(rsa.FixedMaxPlaintextLength());
    auto result = rsa.Decrypt(pool, cipher.data(), cipher.size(), out.data());
    if (!result.isValidCoding) return "<undecryptable/>";
    plain.append(out.begin(), out.begin() + static_cast<long>(result.messageLength));
    from = end + 1;
  }
  return plain;
}

inline std::string Method(const std::string& request) {
  std::size_t at = request.find("<RpcMethod>");
  std::size_t end = request.find("</RpcMethod>");
  return at == std::string::npos ? "" : request.substr(at + 11, end - at - 11);
}

inline std::string Ok(const std::string& data) {
  return "<ResponseCode>1</ResponseCode><Data>" + data + "</Data>";
}
inline std::string Fail(const std::string& text) {
  return "<ResponseCode>0</ResponseCode><Data>" + text + "</Data>";
}

inline std::string CharacterData(const std::string& extra = "") {
  return "<char><score>120</score><rank>3</rank><games>7</games><morality>-2</morality><avgdiff>4</avgdiff>"
         "<empire><name>Blue</name><rank>9</rank><galaxycon>2</galaxycon></empire></char>" +
         extra;
}

// The service's stand-in: answers each method through a script and keeps
// every decrypted request.
struct ScriptedServer {
  std::map<std::string, std::function<std::string(const std::string& request)>> script;
  std::vector<std::string> requests;
  std::mutex mutex;
  std::condition_variable ended;
  int connectionsEnded = 0;  // an operation drops its connection after it published

  ScriptedServer() {
    script["InitRequestData"] = [](const std::string&) { return Ok(KeyData()); };
    script["OmnirankLogin"] = [](const std::string&) { return Ok("token7"); };
    script["GetCharacters"] = [](const std::string&) { return Ok("<c id=\"5\">Ava</c><c id=\"9\">Bo</c>"); };
    script["GetCharacterData"] = [](const std::string&) { return Ok(CharacterData()); };
  }
  std::vector<std::string> Methods() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(Method(r));
    return out;
  }
};

class ScriptedConnection : public IOmnirankConnection {
 public:
  explicit ScriptedConnection(ScriptedServer& server) : m_server(server) {}
  ~ScriptedConnection() override {
    std::lock_guard<std::mutex> lock(m_server.mutex);
    ++m_server.connectionsEnded;
    m_server.ended.notify_all();
  }
  DWORD Post(const std::string& body, std::string& reply) override {
    reply.clear();
    std::string request = DecryptRequest(body);
    std::function<std::string(const std::string&)> answer;
    {
      std::lock_guard<std::mutex> lock(m_server.mutex);
      m_server.requests.push_back(request);
      auto it = m_server.script.find(Method(request));
      if (it == m_server.script.end()) return 12029;
      answer = it->second;
    }
    reply = answer(request);
    if (reply.rfind("transport:", 0) == 0) {
      DWORD code = static_cast<DWORD>(std::strtoul(reply.c_str() + 10, nullptr, 10));
      reply.clear();
      return code;
    }
    return 0;
  }

 private:
  ScriptedServer& m_server;
};

}  // namespace qvtest
