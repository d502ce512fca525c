# The office suite bridge: start-up once per run, per-document replace time (bench/lobridge.sh).
if(TARGET vrx_lobridge)
  add_executable(lobridge_bench ${CMAKE_CURRENT_LIST_DIR}/lobridge_bench.cpp
                 ${PROJECT_SOURCE_DIR}/tests/lobridge/OfficeFixtures.cpp)
  target_link_libraries(lobridge_bench PRIVATE vrx_lobridge)
  target_include_directories(lobridge_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/lobridge)
endif()
