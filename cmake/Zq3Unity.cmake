# Unity build: each target's sources are compiled in batches, so the JUCE and GoogleTest
# headers are parsed once per batch instead of once per source (a cold build takes about a
# quarter of the compiler time). -DZQ3_UNITY=OFF compiles every source on its own, e.g. to
# check that a source includes what it uses.
#
# Sources in one batch share one translation unit, so two sources of a batch must not both
# define a helper of the same name in an anonymous namespace (the compiler reports a
# redefinition). Give such helpers distinct names, or list the source below to compile it on
# its own.

option(ZQ3_UNITY "Compile each target's sources in batches (unity build)" ON)
set(ZQ3_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

# Paths relative to the source folder.
set(ZQ3_UNITY_ALONE
    src/data/cabinets/CabinetDumps.cpp
    src/data/cabinets/IrConverter.cpp
    src/data/dsp/MinimumPhaseStage.cpp
    src/data/dsp/Resampling.cpp
    src/data/presets/Gen3ValueRules.cpp
    src/data/presets/PresetTranslatorGen3Translation.cpp
    src/device/manager/ZQ3DeviceManager.cpp
    src/device/manager/ZQ3DeviceManagerSteps.cpp
    src/device/workers/DeviceManagerThread.cpp
    src/device/workers/DeviceManagerThreadNameTasks.cpp
    src/device/workers/DeviceManagerThreadPresetTasks.cpp
    src/device/workers/DeviceManagerThreadSlotTasks.cpp
    src/skin/celllist/ScrollableListCell.cpp
    bench/app/StartupToConnectedBench.cpp
    bench/data/BrowserScanBench.cpp
    tests/app/startup/ApplicationContextTests.cpp
    tests/app/startup/SingleInstanceChannelTests.cpp
    tests/data/Gen3BlockDumpTests.cpp
    tests/data/cabinets/CabinetWordsAndDumpsTests.cpp
    tests/data/dsp/MinimumPhaseStageTests.cpp
    tests/device/comm/ChangeCounterProtocolTests.cpp
    tests/device/comm/ComponentCommDeviceTests.cpp
    tests/device/comm/ComponentCommDispatchTests.cpp
    tests/device/jobs/DefinitionTaskTests.cpp
    tests/device/manager/DeviceManagerBlockTasksTests.cpp
    tests/device/workers/DeviceManagerThreadTests.cpp
    tests/device/comm/ParameterLaneTests.cpp
    tests/device/comm/ParameterUndoTests.cpp
    tests/device/jobs/PresetTaskTests.cpp
    tests/device/jobs/SlotTaskTests.cpp
    tests/model/definitions/EffectValueAndNameTests.cpp
    tests/model/layouts/LayoutFileReaderTests.cpp
    tests/sim/SimFaultCrossCheckTests.cpp
    tests/sim/SimSceneTests.cpp
    tests/skin/ListCellTests.cpp
    tests/support/servers/LoopbackHttpServer.cpp
    tests/support/windows/XServerControl.cpp)

# zq3_unity_build(<target>): batches <target>'s sources, except those listed above.
function(zq3_unity_build target)
    if(NOT ZQ3_UNITY)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZQ3_UNITY_BATCH_SIZE})
    set(alone)
    foreach(path IN LISTS ZQ3_UNITY_ALONE)
        list(APPEND alone "${PROJECT_SOURCE_DIR}/${path}")
    endforeach()
    set_source_files_properties(${alone} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
