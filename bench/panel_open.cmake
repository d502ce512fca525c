if(TARGET vrx_gui)
  add_executable(panel_open_bench ${CMAKE_CURRENT_LIST_DIR}/panel_open_bench.cpp)
  target_link_libraries(panel_open_bench PRIVATE vrx_gui)
endif()
