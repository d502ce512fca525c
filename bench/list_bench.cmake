# list_bench: sorting 100 000 entries by each key, filling the Basket from 1 000 folders.
if(TARGET vrx_panels)
  add_executable(list_bench ${CMAKE_CURRENT_LIST_DIR}/list_bench.cpp)
  target_link_libraries(list_bench PRIVATE vrx_panels)
endif()
