// The ranking service's replies: the input is every reply of one full
// download (key, login, character list, character data), separated by NUL
// bytes; the k-th POST of the client gets the k-th reply, the rest an empty
// one. The pictures a reply sends are written below a scratch folder.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "shell/omnirank_client.h"
#include "platform/safeguards.h"

namespace {

class FuzzedReplies : public IOmnirankConnection {
 public:
  explicit FuzzedReplies(std::shared_ptr<std::vector<std::string>> replies) : m_replies(std::move(replies)) {}
  DWORD Post(const std::string&, std::string& reply) override {
    reply = m_next < m_replies->size() ? (*m_replies)[m_next] : std::string();
    ++m_next;
    return 0;
  }

 private:
  std::shared_ptr<std::vector<std::string>> m_replies;
  std::size_t m_next = 0;
};

// A 1024-bit public key of our own making (openssl genrsa), as the service
// sends it: Base64 modulus "#" Base64 exponent.
constexpr const char* kFuzzServerKey =
    "zsRsLfPRUFk7gIl9ZE4kxSHm1hjOFIwyK8AeIX8gDBxgOI6P8XKg/G049q0IlHlPMLmajtoXTEL+/"
    "Oi24Zz9EyD2UMBxiKvWKQDTHubDyl9g"
    "cUp6DGe47FY5jnqZPw3aJMh5h4Gk1NuPjqUSTlqArlPtGYn/lNmgHTrOYlkA01s=#AQAB";

std::string FuzzOk(const std::string& data) {
  return "<ResponseCode>1</ResponseCode><Data>" + data + "</Data>";
}

}  // namespace

QV_FUZZ_TARGET(omnirank_reply) {
  auto replies = std::make_shared<std::vector<std::string>>();
  const std::string text = qvfuzz::AsText(data, size);
  std::size_t from = 0;
  for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', from)) {
    replies->push_back(text.substr(from, at - from));
    from = at + 1;
  }
  replies->push_back(text.substr(from));
  // One connection serves the whole operation's POSTs in turn.
  COmnirankClient client(
      "https://rank.example.invalid/rpc", "fuzz", qvfuzz::ScratchFile("omnirank_user"),
      [replies](const std::string&, const std::string&) { return std::make_unique<FuzzedReplies>(replies); });
  client.RefreshOmnirankCharacters(OmnirankCredentials{"pilot", "se]]>cret"});
  std::vector<DWORD> ids;
  if (client.GetCharacterIds(ids)) {
    OmnirankCharacter character;
    for (DWORD id : ids) client.FindCharacter(id, character);
  }
}

QV_FUZZ_SEEDS(omnirank_reply, seeds) {
  const std::string png = "iVBORw0KGgoAAAANSUhEUgAA";  // the start of a PNG file
  const std::vector<std::string> whole = {
      FuzzOk(kFuzzServerKey),
      FuzzOk("token7"),
      FuzzOk("<c id=\"5\">Ava</c><c id=\"9\">Bo</c>"),
      FuzzOk(
          "<char><score>120</score><rank>3</rank><games>7</games><morality>-2</morality><avgdiff>4</avgdiff>"
          "<logo>" +
          png + "</logo><empire><name>Blue</name><rank>9</rank><galaxycon>2</galaxycon><logo>" + png +
          "</logo></empire></char><medals><Medal name=\"Star.png\">" + png + "</Medal></medals>"),
      FuzzOk("<char><score>5</score></char>"),
  };
  std::string joined;
  for (std::size_t i = 0; i < whole.size(); ++i) joined += (i == 0 ? "" : std::string(1, '\0')) + whole[i];
  seeds.emplace_back(joined.begin(), joined.end());
  // The refusals: a failed login, a key too short, no characters.
  for (const std::string& second : {std::string("<ResponseCode>349</ResponseCode>"), FuzzOk("")}) {
    const std::string input = FuzzOk(kFuzzServerKey) + std::string(1, '\0') + second;
    seeds.emplace_back(input.begin(), input.end());
  }
  const std::string shortKey = FuzzOk("AQAB#AQAB");
  seeds.emplace_back(shortKey.begin(), shortKey.end());
}
