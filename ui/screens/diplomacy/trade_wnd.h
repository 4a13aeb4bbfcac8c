// CTradeWnd: the negotiation screen between the local player and one other
// empire (the partner). On each side six lists of what that side could
// give (money and influence, goods, treaties, star systems, technologies,
// ships), in the middle what each side gives in the deal under discussion
// (two offer lists of CTradeItemWnd rows), the partner's video or report,
// the partner's line and the player's line, whose colour shows whether the
// partner would accept. The amount popup (CTradeAmountPopup) chooses how
// much money or influence goes into the deal; the treaty popup
// (CTradeTreatyPopup) the third empire of an attack or make-peace item.
//
// The window owns one TradeDeal (empire/trade_deal.h) and mirrors its two
// offers: every rule (what may be given, the partner's valuation, the
// starbase rule, the amount search) is the deal's, asked under the
// game-state lock. Showing the window changes nothing in the game; an
// accepted deal is carried out by the deal (TradeDeal::ExecuteDeal) and the
// partner's answers are the deal's too (TradeDeal::PartnerReply).
//
// One window for the run, kept in g_pTradeWnd; popup kind 7 opens it
// (UiPort::OpenDiplomacy), and nothing opens it without a local player.
//
// Threads: main thread only. Ownership: the offer lists own the rows they
// hold and free a row taken out of them; the popups are the window's
// children.
#pragma once

#include <string>
#include <vector>

#include "empire/trade_deal.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CTradeWnd;
class ComboBox;
class CustomListBox;
class ListBox;

// One item of an offer: the kind's icon and the item's text.
class CTradeItemWnd : public CCustomListBoxEntry {
 public:
  CTradeItemWnd(MWin* list, TradeItemKind kind, PlanetRowTemplate* rowTemplate);
  ~CTradeItemWnd() override;

  // Stores and shows the text; a money or influence row takes its amount
  // from the first number in the text (a text without one keeps it).
  void SetItemText(const std::string& text);
  void SetKind(TradeItemKind kind);
  TradeItemKind Kind() const { return m_kind; }
  LONG Amount() const { return m_amount; }
  // The amount of a row the deal put there (the partner's own proposal).
  void SetAmount(LONG amount) { m_amount = amount; }
  const std::string& Text() const { return m_text; }
  // The icon of a kind; empty for none.
  static const char* KindPicture(TradeItemKind kind);

 private:
  TradeItemKind m_kind;
  LONG m_amount = 1;
  std::string m_text;
};

// The popup in which the player chooses an amount of money (kind 0) or
// influence (kind 1) that one side gives.
class CTradeAmountPopup : public classEditFieldWin {
 public:
  explicit CTradeAmountPopup(CTradeWnd* trade);
  void Create() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // 0 or 1; anything else leaves the kind as it was.
  void SetKind(LONG kind);
  LONG Kind() const { return m_kind; }
  void SetGiver(LONG slot) { m_giver = slot; }
  LONG Giver() const { return m_giver; }
  // Puts the amount (lowered to maximum) into the deal, searches the
  // amount the partner accepts when asked, and lays the popup out.
  void SetAmount(LONG amount, LONG maximum, bool search);
  // The entry field's number, capped at the maximum.
  void ApplyTypedAmount();
  LONG Amount() const { return m_amount; }
  LONG Maximum() const { return m_maximum; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  CTradeWnd* m_trade;
  bool m_created = false;
  LONG m_kind = 0;
  LONG m_amount = 0;
  LONG m_maximum = 0;
  LONG m_giver = 0;
  int m_entryWidth = 0;
  int m_entryLeft = 0;
};

// The popup in which the player picks the third empire of an attack (56)
// or make-peace (58) treaty item.
class CTradeTreatyPopup : public classEditFieldWin {
 public:
  explicit CTradeTreatyPopup(CTradeWnd* trade);
  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void Setup(LONG giver, LONG partner, LONG item);
  // Item 58 takes empires at war with the giver; item 56 those at levels
  // 2 to 6.
  bool AcceptsRelation(DWORD level) const;
  LONG Chosen() const { return m_chosen; }
  void Choose(LONG slot) { m_chosen = slot; }
  // The Done button: the item with the chosen empire, or nothing.
  void Finish();
  ListBox* List() const { return m_list; }

 private:
  CTradeWnd* m_trade;
  bool m_created = false;
  ListBox* m_list = nullptr;
  LONG m_giver = -1;
  LONG m_partner = -1;
  LONG m_item = TRADE_TREATY_ATTACK;
  LONG m_chosen = -1;
};

// The two voices of the conversation; each keeps the last phrase it was
// asked for, so a line keeps its wording while the same key is asked again.
enum TradeChannel : int {
  TRADE_CHANNEL_PARTNER = 0,  // the partner speaks to the player
  TRADE_CHANNEL_PLAYER = 1,   // the player speaks to the partner
};

class CTradeWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 7;
  static constexpr int kSides = 2;  // 0 the player (left), 1 the partner (right)
  static constexpr LONG kReports = 6;  // the combo: the video and five reports
  static constexpr D3DCOLOR kNeutralColour = 0xFFFFFFFFu;
  static constexpr D3DCOLOR kAcceptColour = 0xFF00FF00u;
  static constexpr D3DCOLOR kRejectColour = 0xFFFF0000u;

  explicit CTradeWnd(MWin* parent);
  ~CTradeWnd() override;
  CTradeWnd(const CTradeWnd&) = delete;
  CTradeWnd& operator=(const CTradeWnd&) = delete;

  // Once: the colours from the preferences, the package, the popups.
  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Starts a conversation with the empire of the slot in the current
  // state; nothing for a slot without an empire.
  void Open(LONG slot);
  void SetState(LONG state) { m_deal.state = state; }
  LONG State() const { return m_deal.state; }
  LONG Partner() const { return m_deal.partnerSlot; }
  TradeDeal& Deal() { return m_deal; }
  void Close();

  // ---- The lists and the offers
  void FillAvailableList(int side, TradeItemKind kind);
  // The selected items of a list into its side's offer.
  void AddSelectedItems(int side, TradeItemKind kind);
  void AddItem(int side, TradeItemKind kind, LONG id, const std::string& text);
  void AddTreaty(int side, DWORD key, const std::string& text);
  void AddPeaceTreaty();
  void RemovePeaceTreaty();
  // false when the starbase rule keeps the row in the offer.
  bool RemoveOfferedItem(int side, CTradeItemWnd* row);
  void SetMoneyItem(LONG amount, LONG slot);
  void SetInfluenceItem(LONG amount, LONG slot);
  void RemoveMoneyItem(LONG slot);
  void RemoveInfluenceItem(LONG slot);
  void AddThirdPartyTreaty(LONG item, const std::string& text, LONG giver, LONG third);
  void ClearTreatySelection(LONG slot);
  // After every change of the offers: the deal follows the rows, both
  // lines are chosen again and the partner's verdict colours the player's
  // line.
  void UpdateOffer();
  // The deal follows the offer rows, in their order.
  void SyncDealFromRows();

  // ---- The conversation
  // The text of a phrase key said through the channel, its placeholders
  // replaced; the key itself when the phrase database has none.
  std::string GetPhrase(const std::string& key, int channel);
  // Sets GetPhrase's text into the formatted-text control.
  void ShowPhrase(const char* objId, const std::string& key, int channel);
  // The side's offer rows joined into one sentence part.
  void DescribeOfferList(std::string& out, int side) const;
  // Builds the player's line from the phrase key with the opening
  // sentence and the offers' summary when asked.
  void ComposePlayerLine(const std::string& key, bool opener, bool summary);
  // Picks the player's line for the offers and the topic; may change the
  // topic.
  void ChoosePlayerLine();
  // The partner's answer for the topic (TradeDeal::PartnerReply), shown.
  void ChoosePartnerReply();
  // Shows what the partner's answer asks of the window.
  void ShowPartnerReply(const TradePartnerReply& reply);
  // Carries the deal out and shows it; a declaration of war closes the
  // window.
  TradeExecution ExecuteDeal();
  // The opening of a conversation: the partner's answer for the topic, the
  // player's line and the partner's video.
  void RefreshConversation();
  // The offer rows follow the deal's two offers (after the partner put its
  // own proposal there).
  void ShowDealOffers();
  // The player's answer to the partner's proposal: 1 accepted (Send), 2
  // refused (Leave or Close), 0 none yet.
  LONG PlayerAnswer() const { return m_answer; }
  // Empties both channels' last phrases (a new conversation).
  void ForgetPhrases();
  const std::string& CachedPhraseKey(int channel) const { return m_phraseKey[channel]; }

  // ---- The video area
  // The partner's movie, or its picture when it has none.
  void PlayPartnerVideo();
  // The report the combo chose (1 to 5) in place of the video.
  void ShowReport();
  void SetReport(LONG report) { m_report = report; }
  LONG Report() const { return m_report; }
  ComboBox* ReportCombo() const { return m_reportCombo; }
  TradeOfferVerdict EvaluateOffer(LONGLONG* difference, DWORD* gain, DWORD* cost);
  // 1 accept colour, 2 reject colour, anything else neutral.
  void SetLineColour(int code);
  void Lock();
  void Unlock();
  bool Locked() const { return m_locked; }
  // The race buttons: the next (previous) empire the player may talk to.
  void NextPartner();
  void PreviousPartner();
  void SwitchPartner(LONG slot);

  // The text describing an item (id of the available list, key of an
  // offered row): a treaty's, a technology's, an offered starbase's name
  // and abilities; empty for the rest.
  std::string ItemDescription(TradeItemKind kind, LONG id, DWORD key, bool offered) const;

  // ---- What the window shows (tests)
  ListBox* AvailableList(int side, TradeItemKind kind) const;
  CustomListBox* Offer(int side) const { return m_offers[side]; }
  CTradeAmountPopup* AmountPopup() const { return m_amountPopup; }
  CTradeTreatyPopup* TreatyPopup() const { return m_treatyPopup; }
  D3DCOLOR LineColour() const { return m_lineColour; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  std::string FieldText(const char* objId) const;
  int SideOfSlot(LONG slot) const { return slot == m_deal.localSlot ? 0 : 1; }
  LONG SlotOfSide(int side) const { return side == 0 ? m_deal.localSlot : m_deal.partnerSlot; }

 private:
  void LoadScreen();
  void OnButton(WORD field);
  void OnSend();
  void OnLeave(bool close);
  // The side and kind of an available list control; false for another.
  bool ListOf(WORD field, int& side, TradeItemKind& kind) const;
  CTradeItemWnd* TakeRow(int side, TradeItemKind kind);
  void ReleaseRow(int side, CTradeItemWnd* row);
  void EmptyOffers();
  void EmptyAvailableLists();
  CTradeItemWnd* FindRow(int side, TradeItemKind kind, DWORD key) const;
  void SetAddMode(int side, bool add);
  void ShowMessage(const std::string& text);
  // The right click on an available item or an offered row: its
  // description in the message box, or the ship report of a ship.
  void DescribeItem(TradeItemKind kind, LONG id, DWORD key, bool offered);
  void PlayPartnerCue();
  // The tables of the Send and Leave buttons after the partner's own
  // proposals; false when the window closed.
  bool AnswerProposal(bool accepted);
  // The player's line after a deal was carried out; the window closes when
  // the deal declared war.
  void ShowDealDone(const TradeExecution& done);
  bool AcceptsPartner(LONG slot) const;
  void StepPartner(int step);

  bool m_created = false;
  TradeDeal m_deal;
  bool m_locked = false;
  bool m_addMode[kSides] = {true, true};
  LONG m_previousState = TRADE_STATE_NONE;
  D3DCOLOR m_colours[3] = {kNeutralColour, kAcceptColour, kRejectColour};
  D3DCOLOR m_lineColour = kNeutralColour;
  ListBox* m_lists[kSides][NUM_TRADE_ITEM_KINDS] = {};
  CustomListBox* m_offers[kSides] = {};
  CTradeAmountPopup* m_amountPopup = nullptr;
  CTradeTreatyPopup* m_treatyPopup = nullptr;
  PlanetRowTemplate m_rowTemplate;
  // The channels' last phrase keys and texts.
  std::string m_phraseKey[2];
  std::string m_phraseText[2];
  LONG m_report = 0;
  ComboBox* m_reportCombo = nullptr;
  LONG m_answer = 0;
  // The partner's cue silenced the map music while event music played.
  bool m_mutedMusic = false;

 public:
  WindowRegistration<CTradeWnd> registration;
};

extern CTradeWnd* g_pTradeWnd;

// Makes the window under the parent, hidden, keeps it in g_pTradeWnd and
// registers it as popup kind 7.
CTradeWnd* CreateTradeWindow(MWin* parent);
