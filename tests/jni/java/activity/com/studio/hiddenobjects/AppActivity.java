package com.studio.hiddenobjects;

// Stands in for the app's activity: loads the library as the app does, calls
// the entry hook once, then drives a launch through the test-only natives.
// Prints one "stage" line per stage; the ads class prints its own calls.
public class AppActivity {
    native void nativeInit();

    static native boolean testLaunchToMainMenu();

    static native boolean testOpenLevelSelection();

    static native boolean testTapMore();

    static native void testEnd();

    public static void main(String[] args) {
        System.load(args[0]);
        System.load(args[1]);
        new AppActivity().nativeInit();
        stage("main-menu", testLaunchToMainMenu());
        stage("level-selection", testOpenLevelSelection());
        stage("more-tapped", testTapMore());
        testEnd();
        System.out.println("end");
    }

    private static void stage(String name, boolean reached) {
        System.out.println("stage " + name + (reached ? "" : " NOT REACHED"));
        if (!reached) {
            System.out.flush();
            System.exit(1);
        }
    }
}
