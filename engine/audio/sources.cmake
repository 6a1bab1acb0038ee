list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AudioEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EffectVoices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PcmResampler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoftLimiter.cpp
)
