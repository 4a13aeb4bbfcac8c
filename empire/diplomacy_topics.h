// The phrase topics the empire and AI rules look up by name, with the
// bracketed tags the rules replace in each. The data check holds the topic
// files to this table: each topic has a generic phrase in every morality
// bucket, and uses no tag its rule leaves in the text. Header only.
#pragma once

struct RuleTopic {
  const char* name;
  // The tags the rule replaces; a null entry ends the list.
  const char* tags[12];
};

namespace diplomacy_topics {

inline constexpr RuleTopic kRuleTopics[] = {
    {"MISC_FIRST_CONTACT",
     {"[YourEmpireName]", "[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", "[YourLeaderName]", nullptr}},
    // Spoken for every declaration on the player; only the war of the
    // worse force comparison also names the leader and the empire twice.
    // In the AI's speeches "[SPEAKING_RACE_NAME]" is the player's empire and
    // "[LISTENING_RACE_LEADER]" the speaking empire's leader.
    {"DECLARE_WAR_ON_PLAYER", {"[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", nullptr}},
    {"DECLARE_WAR_ON_EVIL_PLAYER", {"[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", nullptr}},
    {"DECLARE_WAR_TO_DEFEND_FRIEND",
     {"[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", "[SPEAKING_RACE_FRIEND]", nullptr}},
    {"DECLARE_WAR_TO_STOPAGGRESSION", {"[FRIENDCIV]", "[LISTENING_RACE_LEADER]", nullptr}},
    // Spoken for a friend paid off (which names it) and for no friend (which
    // does not): only the listener is named in both.
    {"DECLARE_WAR_PAIDOFF", {"[LISTENING_RACE_LEADER]", nullptr}},
    {"SURRENDER_TO_PLAYER_LONGWAR",
     {"[SurrenderedTo]", "[YourEmpireName]", "[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", nullptr}},
    {"SURRENDER_TO_OTHERPLAYER_LONGWAR",
     {"[SurrenderedTo]", "[YourEmpireName]", "[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", nullptr}},
    {"SURRENDER_TOPLAYER_PEACE",
     {"[SurrenderedTo]", "[YourEmpireName]", "[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", nullptr}},
    {"SURRENDER_TO_OTHERPLAYER_PEACE",
     {"[SurrenderedTo]", "[YourEmpireName]", "[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", nullptr}},
    {"SURRENDER_TO_PLAYER_TEAM", {"[YourEmpireName]", "[PlayerName]", "[SurrenderedTo]", nullptr}},
    {"SURRENDER_TO_OTHERPLAYER_TEAM", {"[YourEmpireName]", "[PlayerName]", "[SurrenderedTo]", nullptr}},
    {"AI_DETECTS_PLAYER_THREAT_INTELLIGENT",
     {"[YourEmpireName]", "[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", nullptr}},
    {"AI_DETECTS_PLAYER_THREAT_EASY",
     {"[YourEmpireName]", "[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", nullptr}},
    {"AI_COMPLAINS_SHIPTHREAT",
     {"[YourEmpireName]", "[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", nullptr}},
    {"AI_COMPLAINS_INFLUENCEBASE",
     {"[StarBaseName]", "[StarbaseName]", "[X]", "[Y]", "[YourEmpireName]", "[EmpireName]",
      "[SPEAKING_RACE_NAME]", "[LISTENING_RACE_LEADER]", "[OTHER_RACE_LEADER]", nullptr}},
    {"AI_COMPLAINS_MILITARYBASE",
     {"[StarBaseName]", "[X]", "[Y]", "[YourEmpireName]", "[EmpireName]", "[SPEAKING_RACE_NAME]",
      "[LISTENING_RACE_LEADER]", "[OTHER_RACE_LEADER]", nullptr}},
    {"AI_HELPSPLAYER", {"[YOURENEMY]", "[YOURPLAYERNAME]", nullptr}},
    {"AI_GOINGTOWAR", {"[AGGRESSORNAME]", "[DEFENDERSNAME]", "[YOURPLAYERNAME]", nullptr}},
    {"AI_PAIDOFF", {"[AGGRESSORNAME]", "[DEFENDERSNAME]", "[YOURPLAYERNAME]", nullptr}},
    {"AI_HELPSPLAYER_NOWAR",
     {"[YOURENEMY]", "[YOURENEMYLEADER]", "[YOURPLAYERNAME]", "[YOURPLAYERCIV]", nullptr}},
    {"AI_GOINGTOWAR_NOWAR", {"[AGGRESSORNAME]", "[DEFENDERSNAME]", "[YOURPLAYERNAME]", nullptr}},
};

}  // namespace diplomacy_topics
