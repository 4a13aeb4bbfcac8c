/*
 * Draws the local empire's senate as a row of tinted seat pictures and fills the rows of a party
 * list. Create loads the control's package once and resolves the field ids that UpdateFields later
 * turns into windows. UpdateFields then reads the election under the game state lock and hands out
 * seats party by party through TintSeat. Whatever the parties leave over is painted in the empty
 * colour, so each update covers the whole row. The list entry works on its own: it loads a row
 * package and SetData writes into its fields.
 */
#include "ui/screens/game/senate_control.h"

#include <algorithm>
#include <string>

#include "control_ids/DGovntSenateListEntry.h"
#include "control_ids/SenateControl.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "data/game_types.h"
#include "data/political_party.h"
#include "empire/civilization_elections.h"
#include "empire/election.h"
#include "galaxy/galaxy_registries.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kSeatPicture = "Gfx\\Interface\\Senate_Seat.png";

// Takes only the parent and the id from the definition. The control's package is not loaded here
// but waits for Create.
MWin* MakeSenateControl(MWin* parent, void*, WORD windowId, EFDefinition&, WORD*, IDirect3DDevice9*) {
  auto* senate = new CSenateControlWnd(parent);
  senate->id = windowId;
  return senate;
}

// A seat's picture takes the colour only while colourising is on; it goes
// off again so later colour changes of the window leave the seat alone.
void TintSeat(MWin* seat, D3DCOLOR colour) {
  if (seat == nullptr) return;
  seat->colourize = 1;
  seat->SetColourARGB(colour);
  seat->colourize = 0;
}

}  // namespace

int RegisterSenateControlType(MWinEditFields& group) {
  return group.RegisterCustomType(CSenateControlWnd::kControlType, MakeSenateControl, nullptr, nullptr,
                                  CSenateControlWnd::kControlTag);
}

CSenateControlWnd::CSenateControlWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("SenateControlWnd");
}

void CSenateControlWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\SenateControl.dxpack")) return;
  if (MWin* back = GetFieldWindow(GetFieldId(ids::SenateControl::Senate_BG))) {
    const RECT r = back->GetRect();
    SetSize(r.right - r.left, r.bottom - r.top);
  }
  m_leading = GetFieldId(ids::SenateControl::DGovernment_Senate_Seat_LeadingParty);
  // The field names count from 1 and the array from 0: m_seats[0] is bound to
  // DGovernment_Senate_Seat1 and m_seats[99] to DGovernment_Senate_Seat100.
  for (int i = 0; i < kSeats; ++i)
    m_seats[i] = GetFieldId(("DGovernment_Senate_Seat" + std::to_string(i + 1)).c_str());
  // Every seat shows the one light chair the tints colour.
  SetPictureFrame(m_leading, kSeatPicture);
  for (WORD seat : m_seats) SetPictureFrame(seat, kSeatPicture);
}

MWin* CSenateControlWnd::Seat(int index) const {
  return index >= 0 && index < kSeats ? GetFieldWindow(m_seats[index]) : nullptr;
}

MWin* CSenateControlWnd::LeadingSeat() const { return GetFieldWindow(m_leading); }

void CSenateControlWnd::UpdateFields() {
  Create();
  classEditFieldWin::UpdateFields();
  // Held to the end of the method, because the empire, its election and the party list are all
  // read through pointers into the game state.
  GameStateGuard state;
  if (g_pGalaxy == nullptr || g_ulLocalPlayerID == CIV_SLOT_NONE) return;
  const classCivilization* civ = g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
  if (civ == nullptr) return;
  const classElection* senate = civ->Elections().GetElection();

  if (const classPoliticalPartyType* ruling =
          g_pGalaxy->Registries().FindPoliticalPartyById(civ->Elections().GetRulingParty()))
    TintSeat(LeadingSeat(), ruling->GetColor());

  // The parties take their shares of seats in the galaxy's order until the
  // senate is full; a share that would overfill it ends at the last seat.
  int filled = 0;
  for (const classPoliticalPartyType* party = g_pGalaxy->Registries().GetFirstPoliticalParty();
       party != nullptr && filled < kSeats;
       party = static_cast<const classPoliticalPartyType*>(party->GetNext())) {
    // Without an election each party's share is 0, so the loop tints nothing and the whole row
    // ends in the empty colour.
    const LONG share = senate != nullptr ? senate->GetSeats(party->m_ID) : 0;
    // A share of zero or less takes no seat. The share is cut to 100 before it is added, so a huge
    // value cannot overflow the sum. With 60 seats filled, a share of 55 gives min(100, 115) = 100
    // and the party gets seats 60 to 99.
    const int end =
        share > 0 ? std::min(kSeats, filled + static_cast<int>(std::min<LONG>(share, kSeats))) : filled;
    for (; filled < end; ++filled) TintSeat(Seat(filled), party->GetColor());
  }
  for (; filled < kSeats; ++filled) TintSeat(Seat(filled), kEmptySeatColour);
}

CSenateListEntry::CSenateListEntry(MWin* list, std::vector<EFDXObjectDef>* rowTemplate)
    : CCustomListBoxEntry(list) {
  SetName("SenateListEntry");
  // A control group of its own, whose messages the row itself hears.
  if (!LoadRowPackage(*this, "screens\\DGovntSenateListEntry.dxpack", rowTemplate,
                      ids::DGovntSenateListEntry::SenateListEntry_BG))
    return;
}

void CSenateListEntry::SetData(const char* partyName, LONG share, const char* icon) {
  if (partyName != nullptr) m_name = partyName;
  SetPictureFrame(GetFieldId(ids::DGovntSenateListEntry::SenateListEntry_Party_Icon),
                  icon != nullptr ? icon : "");
  SetFieldText(GetFieldId(ids::DGovntSenateListEntry::SenateListEntry_PartyName_Title), m_name.c_str());
  std::string percent;
  // The doubled percent sign prints as one, so a share of 37 reads 37%. The casts give the
  // argument the exact type that %lu expects.
  FormatTableText(percent, "%lu%%", "%lu%%", static_cast<unsigned long>(static_cast<ULONG>(share)));
  SetFieldText(GetFieldId(ids::DGovntSenateListEntry::SenateListEntry_PartyPercent_Value), percent.c_str());
}
