// A trade route's saved record: byte 0 is the save version, the rest the
// record's body. Read into a fresh route of a galaxy of its own with two
// planets, then linked to the galaxy's ships as after a load.
#include "empire/trade_route.h"
#include "fuzz/fuzz_target.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scope.h"
#include "objects/planet.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(trade_route_record) {
  const qvfuzz::RecordInput in = qvfuzz::SplitRecord(data, size);
  GalaxyScope scratch;
  for (LONG i = 0; i < 2; ++i) {
    auto* planet = new classPlanet();
    planet->SetIndex(i);
    scratch.Galaxy().Objects().SetPlanet(i, planet);
  }
  CTradeRoute route;
  if (route.Load(in.body, in.size, in.version) == 0) route.ResolveAfterLoad();
}

// A route between the two planets without its freighter.
QV_FUZZ_SEEDS(trade_route_record, seeds) {
  GalaxyScope scratch;
  classPlanet* planets[2] = {};
  for (LONG i = 0; i < 2; ++i) {
    planets[i] = new classPlanet();
    planets[i]->SetIndex(i);
    scratch.Galaxy().Objects().SetPlanet(i, planets[i]);
  }
  CTradeRoute route;
  route.m_pSource = planets[0];
  route.m_pDestination = planets[1];
  route.m_lLastIncome = 40;
  route.m_lEstablishedYear = 2230;
  seeds.push_back(qvfuzz::RecordSeed(qvfuzz::kCurrentSaveVersion, [&](MemBuffer& b) { route.Save(b); }));
}
