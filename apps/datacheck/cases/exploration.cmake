# Broken anomaly types (resource types and mining-base modules: map_objects.cmake).
qv_datacheck_cases("anomalies and resources"
  "anomaly_outcome|Data/Anomalies.xml|<Type>12<|<Type>13<|Data/Anomalies.xml|'BeastNest'|not 0 to 12"
  "anomaly_name_fallback|Data/English/Exploration.str|[Anomaly00]|[Anomaly0X]|'Anomalies'/'Anomaly00'")
