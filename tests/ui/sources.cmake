list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BitmapFontDataTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LabelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadingBarAndLayerColorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuAndButtonTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransitionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiTestSupport.cpp
)
